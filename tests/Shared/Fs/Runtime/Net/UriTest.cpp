/*
 * Checks how Uri parses and prints absolute addresses, joins a relative name to a base, and
 * escapes such a name. The tests share no state: each builds values from literals and compares
 * mostly whole strings, so a change in normalisation shows as a text difference.
 */
#include <gtest/gtest.h>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Fs/Runtime/Net/Http/Uri.h"

using Core::Net::Http::Uri;
using Core::Net::Http::UriFormatException;

TEST(UriTest, PartsAndTextForm)
{
    const Uri uri("HTTPS://Content.Example.ORG:8443/base/dir/?v=2#frag");
    EXPECT_EQ(uri.Scheme(), "https");
    EXPECT_EQ(uri.Host(), "content.example.org");
    EXPECT_EQ(uri.Port(), 8443);
    EXPECT_FALSE(uri.IsDefaultPort());
    EXPECT_EQ(uri.AbsolutePath(), "/base/dir/");
    EXPECT_EQ(uri.Query(), "?v=2");
    EXPECT_EQ(uri.SchemeAndAuthority(), "https://content.example.org:8443");
    EXPECT_EQ(uri.ToString(), "https://content.example.org:8443/base/dir/?v=2");

    // Defaults are filled in on reading and left out on printing: no port gives 80, no path gives
    // "/", and 443 is dropped for https.
    const Uri plain("http://127.0.0.1");
    EXPECT_EQ(plain.Port(), 80);
    EXPECT_EQ(plain.ToString(), "http://127.0.0.1/");
    EXPECT_EQ(Uri("https://user:pw@h.example:443/x").SchemeAndAuthority(), "https://h.example");
    EXPECT_EQ(Uri("http://[::1]:81/").DnsSafeHost(), "::1");

    EXPECT_THROW(Uri("not a uri"), UriFormatException);
    EXPECT_THROW(Uri("/relative/path"), UriFormatException);
}

TEST(UriTest, AppendedPathRunsStraightIntoTheBase)
{
    const Uri folder("http://h.example/root/?q=1");
    EXPECT_EQ(folder.WithAppendedPath("db/a.json").ToString(), "http://h.example/root/db/a.json?q=1");
    const Uri noSlash("http://h.example/root");
    // No slash is inserted: "/root" plus "db/a.json" gives "/rootdb/a.json", so a base meant as a
    // folder has to end in "/".
    EXPECT_EQ(noSlash.WithAppendedPath("db/a.json").ToString(), "http://h.example/rootdb/a.json");
}

TEST(UriTest, RelativeNamesAreCheckedAndEscapedSegmentBySegment)
{
    EXPECT_EQ(Uri::EscapeRelativeName("db/config.json.0a1b.db"), "db/config.json.0a1b.db");
    EXPECT_EQ(Uri::EscapeRelativeName("a b/c?d#e%f+g"), "a%20b/c%3Fd%23e%25f%2Bg");
    // Text outside ASCII is escaped byte by byte from its UTF-8 form.
    EXPECT_EQ(Uri::EscapeRelativeName("caf\xC3\xA9"), "caf%C3%A9");
    EXPECT_EQ(Uri::EscapeRelativeName("http://evil/x"), "http%3A//evil/x");

    for (const char* bad : {"", "/etc/passwd", "../up", "a/../b", "a\\b", "C:x", "a/./b", "."}) {
        try {
            (void)Uri::EscapeRelativeName(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const Sys::ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "name");
            EXPECT_NE(e.Message().find(std::string("'") + bad + "'"), std::string::npos) << e.Message();
        }
    }
    // The explicit length 3 keeps the embedded zero byte; a plain literal would end after "a".
    EXPECT_THROW((void)Uri::EscapeRelativeName(std::string("a\0b", 3)), Sys::ArgumentException);
}
