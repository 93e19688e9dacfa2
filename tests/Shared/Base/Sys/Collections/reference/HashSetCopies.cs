// Prints the reference runtime's enumeration orders that HashSetTest's copy cases pin. Not part of
// the build:
//   mcs HashSetCopies.cs && mono HashSetCopies.exe
// Each line: a source set made by some history, copied, then 100, 101 and 102 added to the copy;
// a copy that kept the source's vacated slots fills them first.
using System;
using System.Collections.Generic;
using System.Linq;

class HashSetCopies {
  class OtherComparer : IEqualityComparer<int> {
    public bool Equals(int a, int b) { return a == b; }
    public int GetHashCode(int x) { return x; }
  }

  static HashSet<int> Grown(int n) { var s = new HashSet<int>(); for (int i = 1; i <= n; i++) s.Add(i); return s; }
  static HashSet<int> Without(HashSet<int> s, params int[] gone) { foreach (var x in gone) s.Remove(x); return s; }
  static int[] Range(int from, int to) { return Enumerable.Range(from, to - from + 1).ToArray(); }

  static void Show(string name, HashSet<int> copy) {
    foreach (var x in new[] { 100, 101, 102 }) copy.Add(x);
    Console.WriteLine(name + ": " + string.Join(", ", copy));
  }

  static void Main() {
    Show("never used", new HashSet<int>(new HashSet<int>()));
    Show("emptied by removals", new HashSet<int>(Without(Grown(5), 1, 2, 3, 4, 5)));
    Show("few gaps", new HashSet<int>(Without(Grown(5), 2, 4)));
    Show("ten of seventeen, five left", new HashSet<int>(Without(Grown(10), 2, 4, 6, 8, 10)));
    Show("ten of seventeen, four left", new HashSet<int>(Without(Grown(10), 1, 2, 4, 6, 8, 10)));
    Show("twenty, five left", new HashSet<int>(Without(Grown(20), Range(6, 20).Where(x => x != 13).Concat(new[] { 2 }).ToArray())));
    var reserved = new HashSet<int>(100);
    for (int i = 1; i <= 5; i++) reserved.Add(i);
    Show("made with room for 100", new HashSet<int>(Without(reserved, 2)));
    var cleared = Grown(20);
    cleared.Clear();
    for (int i = 1; i <= 5; i++) cleared.Add(i);
    Show("cleared after twenty", new HashSet<int>(Without(cleared, 2)));
    var compacted = new HashSet<int>(Without(Grown(20), Range(6, 20)));
    Show("copy of a compacted copy", new HashSet<int>(Without(compacted, 3)));
    var repeats = new List<int>();
    for (int i = 0; i < 30; i++) repeats.Add(1 + i % 3);
    Show("from a list of repeats", new HashSet<int>(Without(new HashSet<int>(repeats), 2)));
    Show("from an unsized sequence", new HashSet<int>(Without(new HashSet<int>(Range(1, 20).Where(x => true)), Range(6, 20).Concat(new[] { 2 }).ToArray())));
    Show("other comparer", new HashSet<int>(Without(Grown(5), 2, 4), new OtherComparer()));
    var ensured = Grown(5);
    ensured.EnsureCapacity(50);
    Show("capacity ensured", new HashSet<int>(Without(ensured, 2)));
  }
}
