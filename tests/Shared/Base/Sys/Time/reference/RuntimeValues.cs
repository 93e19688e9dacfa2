// Prints the reference runtime's values that the tests of this folder pin. Not part of the build:
//   mcs RuntimeValues.cs && TZ=Europe/Berlin mono RuntimeValues.exe
//   TZ=America/New_York mono RuntimeValues.exe   (the "zone" lines for the second zone)
//   TZ=UTC mono RuntimeValues.exe                 (the "utc zone" lines)
// Zone names are used because this runtime ignores POSIX rule strings; in 2024 Europe/Berlin and
// America/New_York follow the rules the tests set with TZ.
using System;
using System.Globalization;

class RuntimeValues {
  static void T(string label, Func<object> f) {
    try {
      var v = f();
      Console.WriteLine(label + " => " + (v is double d ? d.ToString("R", CultureInfo.InvariantCulture)
                                                          : Convert.ToString(v, CultureInfo.InvariantCulture)));
    } catch (Exception e) {
      Console.WriteLine(label + " !! " + e.GetType().FullName + ": " + e.Message.Replace("\n", " | "));
    }
  }

  static void Main() {
    var inv = CultureInfo.InvariantCulture;
    System.Threading.Thread.CurrentThread.CurrentCulture = inv;

    // TimeSpan
    var t = TimeSpan.FromTicks(-937841234567);
    T("ts components", () => t.Days + " " + t.Hours + " " + t.Minutes + " " + t.Seconds + " " + t.Milliseconds);
    T("ts totals", () => t.TotalHours.ToString("R") + " " + t.TotalMinutes.ToString("R") + " " + t.TotalMilliseconds.ToString("R"));
    T("ts total days", () => TimeSpan.FromTicks(123456789012345).TotalDays);
    T("ts last bit", () => TimeSpan.FromTicks(15851).TotalMilliseconds.ToString("R") + " " + TimeSpan.FromTicks(15851).TotalSeconds.ToString("R") + " " +
        TimeSpan.FromTicks(39608).TotalMinutes.ToString("R") + " " + TimeSpan.FromTicks(71284).TotalHours.ToString("R") + " " + TimeSpan.FromTicks(7932).TotalDays.ToString("R"));
    T("ts total ms clamp", () => TimeSpan.MaxValue.TotalMilliseconds + " " + TimeSpan.MinValue.TotalMilliseconds);
    T("ts ctor", () => new TimeSpan(0, -1, 30, -5, 7).Ticks);
    T("ts ctor overflow", () => new TimeSpan(int.MaxValue, 0, 0));
    T("ts from", () => TimeSpan.FromSeconds(0.00049).Ticks + " " + TimeSpan.FromSeconds(-0.0005).Ticks + " " +
        TimeSpan.FromMinutes(1.0 / 3).Ticks + " " + TimeSpan.FromDays(-1.0 / 3).Ticks);
    T("ts from nan", () => TimeSpan.FromSeconds(double.NaN));
    T("ts from inf", () => TimeSpan.FromSeconds(double.PositiveInfinity));
    T("ts from days big", () => TimeSpan.FromDays(10675199.116730064));
    T("ts add", () => TimeSpan.MaxValue + TimeSpan.FromTicks(1));
    T("ts negate", () => -TimeSpan.MinValue);
    T("ts duration", () => TimeSpan.MinValue.Duration());
    foreach (var c in new[] { Tuple.Create(TimeSpan.MaxValue.Ticks, "c"), Tuple.Create(TimeSpan.MinValue.Ticks, "c"),
                              Tuple.Create(TimeSpan.MinValue.Ticks, "g"), Tuple.Create(36000000010L, "g"),
                              Tuple.Create(-36000000001L, "G"), Tuple.Create(-36000000001L, "t"), Tuple.Create(937845000000L, "") })
      T("ts text " + c.Item1 + " " + c.Item2, () => TimeSpan.FromTicks(c.Item1).ToString(c.Item2));
    foreach (var s in new[] { "1.02:03:04.5", " -1:02:03:04.1234567 ", "10", "1:2", "1.02:03", "-0", "23:59:59", "1:2:3.1",
                              "00:00:00:00.1", "00:00:00.0000001", "10675199.02:48:05.4775807", "-10675199.02:48:05.4775808",
                              "abc", "1.2", "+1", "- 1", "1:2:3:4:5", "1.02:03:04:05", "1:02:03.", ".1", "1:", "1::2", "1:00:00,5",
                              "1:60:00", "00:00:60", "24:00", "24:00:00", "1.24:00:00", "1:02:03.12345678", "99999999", "10675200",
                              "10675199.02:48:05.4775808" })
      T("ts parse [" + s + "]", () => TimeSpan.Parse(s, inv).Ticks);

    // DateTime
    var d = new DateTime(2024, 5, 1, 13, 5, 9, 87).AddTicks(6543);
    T("dt ticks", () => new DateTime(-1));
    T("dt ymd", () => new DateTime(2023, 2, 29));
    T("dt hms", () => new DateTime(2023, 2, 28, 24, 0, 0));
    T("dt ms", () => new DateTime(2023, 2, 28, 1, 0, 0, 1000));
    T("dt days in month", () => DateTime.DaysInMonth(2020, 13));
    T("dt leap", () => DateTime.IsLeapYear(0));
    T("dt add ticks", () => DateTime.MaxValue.AddTicks(1));
    T("dt op+", () => DateTime.MaxValue + TimeSpan.FromTicks(1));
    T("dt add days huge", () => DateTime.MinValue.AddDays(1e10));
    T("dt add rounding", () => new DateTime(0).AddSeconds(0.00049).Ticks + " " + new DateTime(0).AddSeconds(0.0005).Ticks + " " +
        new DateTime(0).AddMilliseconds(1.5).Ticks + " " + new DateTime(10000000).AddMilliseconds(-1.5).Ticks + " " + new DateTime(0).AddDays(1.0 / 3).Ticks);
    T("dt add months", () => DateTime.MaxValue.AddMonths(1));
    T("dt add months big", () => DateTime.MinValue.AddMonths(120001));
    T("dt add years big", () => DateTime.MinValue.AddYears(10001));
    T("dt add years", () => DateTime.MaxValue.AddYears(1));
    T("dt day of week", () => d.DayOfWeek + " " + d.DayOfYear + " " + DateTime.MinValue.DayOfWeek + " " + DateTime.MaxValue.DayOfYear);
    T("dt hash", () => d.GetHashCode());
    T("dt unix", () => new DateTimeOffset(new DateTime(1969, 12, 31, 23, 59, 59, 500, DateTimeKind.Utc)).ToUnixTimeSeconds() + " " +
        new DateTimeOffset(new DateTime(1969, 12, 31, 23, 59, 59, 500, DateTimeKind.Utc)).AddTicks(-1).ToUnixTimeMilliseconds());
    T("dt from unix", () => DateTimeOffset.FromUnixTimeSeconds(253402300800));
    T("dt from unix ms", () => DateTimeOffset.FromUnixTimeMilliseconds(-62135596800001));
    T("dt binary", () => DateTime.SpecifyKind(d, DateTimeKind.Utc).ToBinary() + " " + d.ToBinary());
    T("dt from binary bad", () => DateTime.FromBinary(0x3FFFFFFFFFFFFFFF));

    // DateTime text
    T("dt default", () => d.ToString());
    foreach (var f in new[] { "", "d", "D", "f", "F", "g", "G", "m", "M", "o", "O", "r", "R", "s", "t", "T", "u", "y", "Y", "K", "x", "Q",
                              "yyyy-MM-dd HH:mm:ss.fffffff", "yyyy-MM-dd HH:mm:ss.FFF", "yyMMddHHmmssffffff", "yyyy_MM_dd",
                              "HH_mm_ss__fff", "HH:mm:ss.fff", "h:m:s tt t", "y yy yyy yyyyy", "%d", "ddd dddd MMM MMMM", "g gg",
                              "F FF FFFFFFF", "'lit' \"x\" \\q", "'a\\'b'", "%%", "fffffffff", "\\", "ss%", "'abc" })
      T("dt format [" + f + "]", () => d.ToString(f, inv));
    T("dt format o utc", () => DateTime.SpecifyKind(d, DateTimeKind.Utc).ToString("o", inv));
    T("dt format U utc", () => DateTime.SpecifyKind(d, DateTimeKind.Utc).ToString("U", inv));
    T("dt format F zero", () => new DateTime(2024, 1, 1, 1, 2, 3).ToString("ss.FFF", inv) + " " + new DateTime(2024, 1, 1, 1, 2, 3).ToString("ss.FFFx", inv));
    T("dt format years", () => new DateTime(2004, 1, 1).ToString("y|yy|yyy", inv) + " " + new DateTime(1, 1, 1).ToString("y|yy|yyy|yyyy|yyyyy", inv));
    T("dt format hours", () => new DateTime(2004, 1, 1, 0, 5, 0).ToString("h hh H HHH", inv) + " " + new DateTime(2004, 1, 1, 13, 5, 0).ToString("h hh t tt", inv));
    T("dt format z utc", () => new DateTime(2024, 7, 1, 0, 0, 0, DateTimeKind.Utc).ToString("zzz|z|zz|K", inv));
    foreach (var s in new[] { "2024-05-01", "2024-05-01 10:30:00", "2024-05-01T10:30:00", "2024-05-01t10:30", "2024-05-01  10:30",
                              "2024-5-1", "2024/05/01", "  2024-05-01  ", "2024-05-01T10:30:00.5", "2024-05-01T10:30:00.12345678",
                              "2024-05-01 13:00 PM", "2024-05-01 10:30:00 AM", "5/1/2024", "05/01/2024 13:05:00",
                              "05/01/2024 13:05:00.123", "5/1/24", "5/1/30", "1/1/99", "1/1/100", "5/01/02024", "5/1/2024 1:05 PM",
                              "05/01/2024 1:05:00 pm", "5/1/2024 13:05 PM", "5/1/2024 12:05 AM", "5/1/2024 0:30 AM",
                              "5/1/2024 12:30 PM", "5/1/2024 00:30 PM", "0001-01-01", "9999-12-31T23:59:59.9999999",
                              "abc", "true", "5", "2024", "2024-02-30", "13/1/2024", "2024-05-01 24:00:00", "2024-05-01T25:00",
                              "10000-01-01", "0000-01-01", "2024-05-01T10:30:00.", "2024-05-01T", "2024-05-01 10", "5/1/2024T10:30",
                              "2024-05-01 13:00 AM", "5/1", "1.5", "9999-12-31T23:59:59.99999995" })
      T("dt parse [" + s + "]", () => { var r = DateTime.Parse(s, inv); return r.Ticks + " " + r.Kind; });

    // Zone-dependent
    foreach (var s in new[] { "2024-05-01T10:30:00Z", "2024-05-01T10:30:00z", "2024-05-01 10:30:00Z", "2024-05-01 10:30:00 GMT",
                              "2024-05-01T10:30:00.1234567Z", "2024-05-01T10:30:00.0000000-00:00", "2024-05-01T10:30:00+02:00",
                              "2024-05-01T10:30:00 +0200", "2024-05-01T10:30:00+02", "2024-05-01T10:30:00+2:00",
                              "2024-05-01T10:30:00+02:30", "2024-05-01T10:30:00-0230", "2024-05-01T10:30:00+14:00",
                              "2024-05-01T10:30:00+15:00", "9999-12-31T23:00:00-02:00" })
      T("zone parse [" + s + "]", () => { var r = DateTime.Parse(s, inv); return r.Ticks + " " + r.Kind; });
    foreach (var st in new[] { DateTimeStyles.RoundtripKind, DateTimeStyles.AssumeUniversal, DateTimeStyles.AdjustToUniversal,
                               DateTimeStyles.AssumeLocal, DateTimeStyles.AssumeLocal | DateTimeStyles.AdjustToUniversal,
                               DateTimeStyles.AssumeUniversal | DateTimeStyles.AdjustToUniversal })
      foreach (var s in new[] { "2024-05-01T10:30:00", "2024-05-01T10:30:00Z", "2024-05-01T10:30:00+02:00" })
        T("zone styles " + st + " [" + s + "]", () => { var r = DateTime.Parse(s, inv, st); return r.Ticks + " " + r.Kind; });
    T("zone format", () => new DateTime(2024, 7, 1, 0, 0, 0).ToString("zzz|z|zz|K", inv) + " " +
        new DateTime(2024, 7, 1, 0, 0, 0, DateTimeKind.Local).ToString("o", inv) + " " + new DateTime(2024, 1, 1, 0, 0, 0, DateTimeKind.Local).ToString("%K", inv));
    T("zone repeated hour", () => {
      var first = new DateTime(2024, 10, 27, 0, 30, 0, DateTimeKind.Utc).ToLocalTime();
      var second = new DateTime(2024, 10, 27, 1, 30, 0, DateTimeKind.Utc).ToLocalTime();
      return first.Ticks + " " + second.Ticks + " " + first.ToUniversalTime().Ticks + " " + second.ToUniversalTime().Ticks + " " +
             first.ToString("o") + " " + second.ToString("o") + " " + first.ToBinary() + " " +
             new DateTime(2024, 10, 27, 2, 30, 0, DateTimeKind.Local).ToUniversalTime().Ticks;
    });
    T("zone skipped hour", () => new DateTime(2024, 3, 31, 2, 30, 0, DateTimeKind.Local).ToUniversalTime().ToString("o") + " " +
        new DateTime(2024, 3, 31, 2, 30, 0).ToUniversalTime().ToString("o"));
    T("zone clamp", () => DateTime.SpecifyKind(DateTime.MaxValue, DateTimeKind.Utc).ToLocalTime().Ticks + " " +
        DateTime.SpecifyKind(DateTime.MinValue, DateTimeKind.Local).ToUniversalTime().Ticks);
    T("zone unix", () => new DateTimeOffset(new DateTime(1970, 1, 1, 1, 0, 0, DateTimeKind.Local)).ToUnixTimeSeconds() + " " +
        new DateTimeOffset(new DateTime(1970, 1, 1, 1, 0, 0)).ToUnixTimeSeconds());
    T("zone binary", () => DateTime.SpecifyKind(d, DateTimeKind.Local).ToBinary());
    T("zone second zone", () => new DateTime(2024, 11, 3, 5, 30, 0, DateTimeKind.Utc).ToLocalTime().ToString("o") + " " +
        new DateTime(2024, 11, 3, 6, 30, 0, DateTimeKind.Utc).ToLocalTime().ToString("o"));
    T("utc zone from binary", () => DateTime.FromBinary(-1).Ticks);

    // Guid
    var g = new Guid("00112233-4455-6677-8899-aabbccddeeff");
    T("guid bytes", () => BitConverter.ToString(g.ToByteArray()));
    foreach (var f in new[] { "D", "N", "B", "P", "X", "Q" })
      T("guid format " + f, () => g.ToString(f));
    T("guid parts", () => new Guid(unchecked((int)0x80112233), unchecked((short)0xC455), 0x6677, 1, 2, 3, 4, 5, 6, 7, 8).ToString());
    T("guid bytes15", () => new Guid(new byte[15]));
    T("guid hash", () => g.GetHashCode() + " " + new Guid(unchecked((int)0x80112233), unchecked((short)0xC455), unchecked((short)0xE677), 1, 2, 3, 4, 5, 6, 7, 0xF8).GetHashCode());
    T("guid compare", () => new Guid("80000000-0000-0000-0000-000000000000").CompareTo(new Guid("00000000-0000-0000-0000-000000000001")) + " " +
        new Guid("00000000-8000-0000-0000-000000000000").CompareTo(new Guid("00000000-7fff-0000-0000-000000000001")));
    foreach (var s in new[] { "  {00112233-4455-6677-8899-AABBCCDDEEFF}  ", "(00112233-4455-6677-8899-aabbccddeeff)",
                              "{0x112233,0x4455,0x6677,{0x88,0x99,0xaa,0xbb,0xcc,0xdd,0xee,0xff}}",
                              " { 0x00112233 , 0x4455,0x6677,{0x88,0x99,0xaa,0xbb,0xcc,0xdd,0xee,0xff}}", "xyz", "",
                              "00112233-4455-6677-8899-aabbccddeefg", "00112233445566778899aabbccddeef",
                              "{00112233445566778899aabbccddeeff}", "{00112233-4455-6677-8899-aabbccddeeff)",
                              "0x00112233-4455-6677-8899-aabbccddeeff", "+0112233-4455-6677-8899-aabbccddeeff",
                              "00112233-4455-6677-8899-aabbccddeef ", "00112233-4455-6677-8899-aabbccddeeff00" })
      T("guid parse [" + s + "]", () => Guid.Parse(s).ToString());
  }
}
