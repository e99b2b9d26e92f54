#include "update/SingleStreamingWebRequest.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace sprout {

SingleStreamingWebRequest::SingleStreamingWebRequest(const std::string& webUrl, const std::string& localFile,
                                                     std::int64_t totalSize, Options options)
    : _url(webUrl), _localFile(localFile), _maxBytes(options.maxBytes) {
  // No resumption: an earlier partial file would only be appended to.
  std::error_code ec;
  std::filesystem::remove(localFile, ec);
  _fs = std::fopen(localFile.c_str(), "wb");
  if (!_fs) {
    _isError = true;
    _failure = fmt::format("cannot create {}: {}", engine::QuoteForLog(localFile), std::strerror(errno));
    engine::Log::Error("SingleStreamingWebRequest: " + _failure);
    return;
  }
  _handler = std::make_shared<SingleStreamingDownloader>(_fs, totalSize, options.maxBytes, options.md5);
  _request = std::make_unique<engine::WebRequest>(webUrl);
  _request->SetRequestHeader("Accept-Encoding", "");
  _request->setDownloadHandler(_handler);
  _request->Send();
}

SingleStreamingWebRequest::~SingleStreamingWebRequest() { Dispose(); }

float SingleStreamingWebRequest::Progress() const { return _handler ? _handler->GetProgress() : 0.0f; }

void SingleStreamingWebRequest::fail(long status, const std::string& detail) {
  engine::Log::Error(fmt::format("SingleStreamingWebRequest:{}", status));
  _failure = detail.empty() ? fmt::format("{}: HTTP status {}", engine::QuoteForLog(_url), status)
                            : fmt::format("{}: {}", engine::QuoteForLog(_url), detail);
  // On a line of its own, next to the status line: which URL, and what went wrong.
  engine::Log::Error("SingleStreamingWebRequest: " + _failure);
  _isError = true;
}

bool SingleStreamingWebRequest::keepWaiting() {
  if (!_request || _isError) return false;
  if (OnProgress) OnProgress(Progress());
  const long status = _request->responseCode();
  // A status of 0 only means the response has not begun yet, until the request is done.
  if (_request->isHttpError() || (status != 0 && status != 200)) {
    fail(status, {});
    return false;
  }
  if (!_request->isDone()) return true;
  if (_handler && _handler->tooLarge()) {
    fail(status, fmt::format("larger than the limit of {} bytes", _maxBytes));
  } else if (status == 0) {
    fail(0, "no response: " + engine::QuoteForLog(_request->error()));
  } else if (_request->result() != engine::WebRequest::Result::Success) {
    // The body broke off after a 200 (reset, time-out, disk full): the file is incomplete.
    fail(status,
         fmt::format("HTTP status {}, transfer failed: {}", status, engine::QuoteForLog(_request->error())));
  }
  return false;
}

void SingleStreamingWebRequest::Dispose() {
  if (_request) _request->Dispose();
  _request.reset();
  if (_fs && std::fclose(_fs) != 0 && !_isError) {
    _isError = true;
    _failure =
        fmt::format("cannot finish writing {}: {}", engine::QuoteForLog(_localFile), std::strerror(errno));
    engine::Log::Error("SingleStreamingWebRequest: " + _failure);
  }
  _fs = nullptr;
}

}  // namespace sprout
