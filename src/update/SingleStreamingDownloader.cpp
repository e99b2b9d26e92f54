/*
 * Takes a response body piece by piece and writes it to a file, counting bytes, enforcing an
 * optional limit and feeding an optional MD5. An announced length, if there is one, is expected
 * before the pieces, and completion after them. Progress is worked out from the same counters, and
 * the digest text appears only at completion.
 */
#include "update/SingleStreamingDownloader.h"

#include <openssl/evp.h>

namespace sprout {

// ctx is declared before ok because ok's initializer uses it. A failed set-up only leaves the MD5
// text empty; the download goes on.
struct SingleStreamingDownloader::Digest {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1;
  ~Digest() { EVP_MD_CTX_free(ctx); }
};

SingleStreamingDownloader::SingleStreamingDownloader(std::FILE* fs, std::int64_t totalSize,
                                                     std::int64_t maxBytes, bool digestMd5)
    : _fs(fs),
      _total(totalSize > 0 ? totalSize : 0),
      _maxBytes(maxBytes > 0 ? maxBytes : 0),
      _buffer(kBufferSize),
      _digest(digestMd5 ? std::make_unique<Digest>() : nullptr) {}

// Defined here, where Digest is complete, as the unique_ptr needs that to delete it.
SingleStreamingDownloader::~SingleStreamingDownloader() = default;

void SingleStreamingDownloader::ReceiveContentLength(std::uint64_t length) {
  _total = static_cast<std::int64_t>(length);
  // Refused at the first piece: the announced length is already too much.
  if (_maxBytes > 0 && length > static_cast<std::uint64_t>(_maxBytes)) _tooLarge = true;
}

bool SingleStreamingDownloader::ReceiveData(std::span<const std::uint8_t> data) {
  if (data.empty() || !_fs || _tooLarge) return false;
  // Tested before writing, so a piece that would cross the limit leaves no bytes in the file: with
  // 90 of 100 received, 10 more pass and 11 are refused.
  if (_maxBytes > 0 && _receivedLen + static_cast<std::int64_t>(data.size()) > _maxBytes) {
    _tooLarge = true;
    return false;
  }
  if (std::fwrite(data.data(), 1, data.size(), _fs) != data.size())
    return false;  // disk full: fail the request
  if (_digest && _digest->ok) _digest->ok = EVP_DigestUpdate(_digest->ctx, data.data(), data.size()) == 1;
  _receivedLen += static_cast<std::int64_t>(data.size());
  return true;
}

void SingleStreamingDownloader::CompleteContent() {
  // Without an announced length the received count is the length, so progress can reach 1.
  if (_total <= 0) _total = _receivedLen;
  _receivedLen = _total;
  _contentComplete = true;
  if (_digest && _digest->ok) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(_digest->ctx, digest, &size) == 1) {
      static constexpr const char* kHex = "0123456789abcdef";
      // High half first: byte 0x3f becomes "3f".
      for (unsigned int i = 0; i < size; ++i) _md5 += {kHex[digest[i] >> 4], kHex[digest[i] & 15]};
    }
    _digest.reset();
  }
}

float SingleStreamingDownloader::GetProgress() const {
  if (_contentComplete) return 1.0f;
  if (_total <= 0) return 0.0f;
  if (_receivedLen >= _total) return 1.0f;
  return static_cast<float>(static_cast<double>(_receivedLen) / static_cast<double>(_total));
}

}  // namespace sprout
