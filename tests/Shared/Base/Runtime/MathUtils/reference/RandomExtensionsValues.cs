// Prints the expected values of RandomExtensionsTest.cpp with the reference runtime's own
// seeded generator and single-precision arithmetic. Not part of the build; to rerun:
//   mcs RandomExtensionsValues.cs && mono RandomExtensionsValues.exe
using System;
using System.Collections.Generic;
using System.Text;

static class RandomExtensionsValues {
    static int RangeI(Random r, int min, int max) { unchecked { return min == max ? min : min + r.Next() % (max - min); } }
    static long RangeU(Random r, uint min, uint max) { if (min == max) return min; return r.Next() % (max - min) + min; }
    static float RangeF(Random r, float min, float max) { return (max - min) * ((float)r.Next() * 4.656613E-10f) + min; }
    static string Bits(float f) { return BitConverter.ToInt32(BitConverter.GetBytes(f), 0).ToString("X8"); }

    static void Main() {
        var r = new Random(12345);
        Console.WriteLine("int 12345: " + RangeI(r, 0, 10) + ", " + RangeI(r, -5, 5) + ", " + RangeI(r, 7, 7) + ", " +
                          RangeI(r, 10, 3) + ", " + RangeI(r, int.MinValue, int.MaxValue) + ", " +
                          RangeI(r, int.MaxValue - 1, int.MinValue + 5) + "; next " + r.Next());
        r = new Random(777);
        Console.WriteLine("uint 777: " + RangeU(r, 0u, 10u) + ", " + RangeU(r, 4000000000u, 4294967295u) + ", " +
                          RangeU(r, 10u, 3u) + ", " + RangeU(r, 5u, 5u));
        r = new Random(99);
        Console.WriteLine("float 99: " + Bits(RangeF(r, 0f, 1f)) + ", " + Bits(RangeF(r, -10f, 10f)) + ", " +
                          Bits(RangeF(r, 0f, 100f)) + ", " + Bits(RangeF(r, 3f, 3f)) + ", " + Bits(RangeF(r, 1.5f, 0.25f)));
        r = new Random(5);
        for (int i = 0; i < 2; i++) {
            float angle = ((float)r.Next() * 4.656613E-10f) * 360f;
            float radius = i == 0 ? RangeF(r, 2f, 5f) : 1f;
            float rad = angle * 0.017453292f;
            Console.WriteLine("circle 5 #" + i + ": " + Bits((float)Math.Cos(rad) * radius) + " " + Bits((float)Math.Sin(rad) * radius));
        }
        r = new Random(31);
        var items = new int[] {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        for (int i = items.Length - 1; i >= 1; i--) { int k = r.Next(i + 1); int t = items[i]; items[i] = items[k]; items[k] = t; }
        Console.WriteLine("shuffle 31: " + string.Join(",", items) + "; next " + r.Next());
        r = new Random(8);
        var list = new List<string> {"a", "b", "c", "d", "e"};
        Console.WriteLine("next item 8: " + list[r.Next() % list.Count] + list[r.Next() % list.Count] + list[r.Next() % list.Count]);
        const string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        r = new Random(2024);
        var text = new StringBuilder();
        for (int i = 0; i < 16; i++) text.Append(chars[r.Next(62)]);
        Console.WriteLine("string 2024: " + text);
        r = new Random(4);
        var bytes = new byte[8];
        r.NextBytes(bytes);
        Console.WriteLine("ulong 4: " + BitConverter.ToUInt64(bytes, 0) + "; next " + r.Next());
    }
}
