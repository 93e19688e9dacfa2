// Prints reference stored values for EncryptedStorageTest with the reference runtime:
//     mcs -out:gen.exe StoredValueVectors.cs && mono gen.exe
// Not part of the build; kept so the vectors can be made again.
using System; using System.IO; using System.IO.Compression; using System.Security.Cryptography; using System.Text;
class P {
  static string Stored(string pass, byte[] data, bool compress, int version, uint revision) {
    byte[] payload = data;
    if (compress) { using (var ms = new MemoryStream()) { using (var d = new DeflateStream(ms, CompressionLevel.Optimal)) d.Write(data,0,data.Length); payload = ms.ToArray(); } }
    var salt = new byte[16]; var iv = new byte[16]; for (int i=0;i<16;i++){salt[i]=(byte)i; iv[i]=(byte)(0x10+i);}
    byte[] key; using (var kdf = new Rfc2898DeriveBytes(Encoding.UTF8.GetBytes(pass), salt, 1000)) key = kdf.GetBytes(16);
    byte[] cipher; using (var aes = new RijndaelManaged()) { aes.BlockSize=128; aes.Mode=CipherMode.CBC; aes.Padding=PaddingMode.PKCS7; aes.KeySize=128; aes.Key = key; aes.IV = iv; using (var enc = aes.CreateEncryptor()) cipher = enc.TransformFinalBlock(payload,0,payload.Length);}
    var encoded = new byte[1+32+cipher.Length]; encoded[0]=(byte)(compress?1:0); Buffer.BlockCopy(salt,0,encoded,1,16); Buffer.BlockCopy(iv,0,encoded,17,16); Buffer.BlockCopy(cipher,0,encoded,33,cipher.Length);
    var header = new byte[8]; BitConverter.GetBytes(version).CopyTo(header,0); BitConverter.GetBytes(revision).CopyTo(header,4);
    return Convert.ToBase64String(header) + Convert.ToBase64String(encoded);
  }
  static void Main() {
    var pass = "Tq8mWz4RbXe7LpVa";
    Console.WriteLine(Stored(pass, Encoding.UTF8.GetBytes("{\"step\":1234,\"flags\":0,\"c\":[]}"), true, 71, 1234u));
    Console.WriteLine(Stored(pass, Encoding.UTF8.GetBytes("token-\u00e9"), false, 3, 4294967295u));
    foreach (var s in new[]{"abc","ab!d","AA=A","A===","  "}) { try { Console.WriteLine(Convert.FromBase64String(s).Length); } catch (Exception e) { Console.WriteLine(e.GetType().Name + ": " + e.Message); } }
    Console.WriteLine(Convert.ToBase64String(new byte[]{1,0,0,0,2,0,0,0}));
    Console.WriteLine(0.1f.ToString("R", System.Globalization.CultureInfo.InvariantCulture));
  }
}
