/*
 * Computes SHA-256 digests and uses them to check a model folder against its SHA256SUMS manifest.
 * The check parses the manifest text into digest and name pairs, confirms that the required names
 * are listed, then hashes the listed files in manifest order and stops at the first mismatch.
 * Hashing runs through one incremental hasher that takes input in pieces of arbitrary size, so
 * file content need not be held in memory at once. Manifest problems leave through a single helper
 * that adds the folder and the advice to reinstall the model or delete the manifest.
 */
#include "detect/model_checksums.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "core/error.h"
#include "detect/model_bundle.h"
#include "platform/files.h"

namespace korvelin::detect {
namespace {

namespace fs = std::filesystem;

// SHA-256 (FIPS 180-4), fed in pieces.
class Sha256 {
 public:
  // Tops up a partly filled block first, then compresses whole blocks straight from the input, and
  // buffers the rest. With 60 bytes buffered and 10 arriving, 4 complete the block and 6 stay
  // behind. On return used_ is below 64, which the next call and the padding in hex() rely on.
  void add(const unsigned char* data, std::size_t size) {
    total_ += size;
    if (used_ > 0) {
      const std::size_t n = std::min(size, block_.size() - used_);
      std::memcpy(block_.data() + used_, data, n);
      used_ += n;
      data += n;
      size -= n;
      if (used_ < block_.size())
        return;
      compress(block_.data());
      used_ = 0;
    }
    for (; size >= 64; data += 64, size -= 64)
      compress(data);
    std::memcpy(block_.data(), data, size);
    used_ = size;
  }

  // Pads through add() and so changes the state: call it once, after the last piece. For the 3
  // bytes "abc", 0x80 makes 4, 52 zeros reach 56, and the 8 length bytes fill the block.
  std::string hex() {
    // Taken before padding, because add() counts the padding bytes in total_ too.
    const std::uint64_t bits = total_ * 8;
    const unsigned char one = 0x80;
    add(&one, 1);
    const unsigned char zero = 0;
    // With more than 56 bytes buffered, the zeros run through the end of the block and on to
    // position 56 of the next one.
    while (used_ != 56)
      add(&zero, 1);
    unsigned char length[8];
    // Most significant byte first, as the algorithm requires.
    for (int i = 0; i < 8; ++i)
      length[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    add(length, 8);
    std::string out;
    // Eight digits and the terminating null.
    char digits[9];
    for (std::uint32_t word : state_) {
      std::snprintf(digits, sizeof digits, "%08x", word);
      out += digits;
    }
    return out;
  }

 private:
  static std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

  void compress(const unsigned char* p) {
    static constexpr std::uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
        0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
        0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
        0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
        0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
        0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
        0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
        0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
        0xc67178f2};
    std::uint32_t w[64];
    // Words are assembled big-endian by shifts, so the result does not depend on the machine's
    // byte order.
    for (int i = 0; i < 16; ++i)
      w[i] = (std::uint32_t{p[4 * i]} << 24) | (std::uint32_t{p[4 * i + 1]} << 16) |
             (std::uint32_t{p[4 * i + 2]} << 8) | std::uint32_t{p[4 * i + 3]};
    for (int i = 16; i < 64; ++i) {
      const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    for (int i = 0; i < 64; ++i) {
      const std::uint32_t t1 =
          h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
      const std::uint32_t t2 =
          (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      // The order matters: each variable takes its neighbour's value before that neighbour is
      // overwritten.
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    // Added to the previous state, modulo 2^32, so that the digest depends on every earlier block.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
  }

  std::array<std::uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<unsigned char, 64> block_{};
  std::size_t used_ = 0;
  std::uint64_t total_ = 0;
};

std::string shown(const fs::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

bool is_hex_digest(std::string_view s) {
  return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

[[noreturn]] void damaged(const fs::path& folder, const std::string& what) {
  throw Error(kModelBundleError,
              "Model klasörü bozuk (" + shown(folder) + "): " + what +
                  ". Modeli yeniden kurun; kendi modelinizi koyduysanız eski SHA256SUMS dosyasını "
                  "silin.");
}

}  // namespace

std::string sha256_hex(std::string_view bytes) {
  Sha256 h;
  h.add(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return h.hex();
}

std::string sha256_file_hex(const fs::path& file) {
  Sha256 h;
  platform::read_file_in_pieces(file, [&h](std::string_view piece) {
    h.add(reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
  });
  return h.hex();
}

std::vector<ManifestEntry> parse_checksum_manifest(std::string_view text) {
  std::vector<ManifestEntry> entries;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A last line without a newline runs to the end of the text; pos then passes the size and ends
    // the loop.
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Accepts manifests with Windows line ends; otherwise the '\r' would become part of the name.
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (line.empty())
      continue;
    // "<digest>" then a blank and a mode mark (blank: text, '*': binary).
    if (line.size() < 67 || !is_hex_digest(line.substr(0, 64)) || line[64] != ' ' ||
        (line[65] != ' ' && line[65] != '*'))
      throw Error(kModelBundleError, "SHA256SUMS: bad line '" + std::string(line) + "'");
    // The minimum of 67 characters checked above (64 digits, two marks) leaves a name of at least
    // one.
    std::string name(line.substr(66));
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name == "." || name == "..")
      throw Error(kModelBundleError, "SHA256SUMS: '" + name + "' is not a file of the folder");
    std::string digest(line.substr(0, 64));
    // Lower-cased to match what hex() prints, since digests are later compared as plain strings.
    std::transform(digest.begin(), digest.end(), digest.begin(),
                   [](char c) { return (c >= 'A' && c <= 'F') ? static_cast<char>(c + 32) : c; });
    entries.push_back({std::move(digest), std::move(name)});
  }
  return entries;
}

void verify_model_folder(const fs::path& folder, const std::vector<std::string>& required) {
  const std::optional<std::string> manifest =
      platform::read_file_if_exists(folder / kChecksumManifestName);
  if (!manifest)
    return;
  std::vector<ManifestEntry> entries;
  // Rethrown through damaged() so that a malformed manifest also names the folder and the remedy.
  try {
    entries = parse_checksum_manifest(*manifest);
  } catch (const Error& e) {
    damaged(folder, e.what());
  }
  // Runs before any hashing: without it, a manifest that omits a required file would pass with
  // that file unchecked.
  for (const std::string& name : required) {
    if (std::none_of(entries.begin(), entries.end(),
                     [&name](const ManifestEntry& e) { return e.name == name; }))
      damaged(folder, name + " SHA256SUMS içinde yok");
  }
  for (const ManifestEntry& entry : entries) {
    // Going through char8_t makes the path read the name as UTF-8, not in the platform's narrow
    // encoding.
    const fs::path file = folder / fs::path(std::u8string(entry.name.begin(), entry.name.end()));
    // With an error code, a failed status query yields false instead of throwing, and is reported
    // as a file not found.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
      damaged(folder, entry.name + " bulunamadı");
    if (sha256_file_hex(file) != entry.digest)
      damaged(folder, entry.name + " sağlama toplamı SHA256SUMS ile uyuşmuyor");
  }
}

}  // namespace korvelin::detect
