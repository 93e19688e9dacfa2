#pragma once
// `vorlenmark view TEMPLATE [--size WxH] [--screenshot FILE.png]`: shows an engine template in a
// window, or draws it offscreen into a PNG file and exits.

// The arguments after "view"; the exit code (0 done, 1 a failure, 2 a usage error).
int RunView(int argc, char** argv);
