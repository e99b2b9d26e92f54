#include "update/SimpleDownload.h"

#include <fmt/format.h>

#include "engine/core/Text.h"

namespace sprout {

SimpleDownload::SimpleDownload(const std::string& url, std::function<void(float)> /*OnProgress*/)
    : _request(std::make_unique<engine::WebRequest>(url)) {
  _request->SetRequestHeader("Accept-Encoding", "");
  _request->Send();
  _isLoading = true;
}

SimpleDownload::~SimpleDownload() { Dispose(); }

const std::vector<std::uint8_t>& SimpleDownload::Data() const {
  static const std::vector<std::uint8_t> none;
  return _request ? _request->bytes() : none;
}

void SimpleDownload::Dispose() {
  if (_request) _request->Dispose();
  _request.reset();
  _isLoading = false;
}

bool SimpleDownload::keepWaiting() {
  if (!_request) return false;
  if (_request->isHttpError()) {
    _isError = true;
    _failure =
        fmt::format("{}: HTTP status {}", engine::QuoteForLog(_request->url()), _request->responseCode());
    _isLoading = false;
    return false;
  }
  if (!_request->isDone()) return true;
  // Any transfer that did not finish cleanly counts, not only one without a status: a body cut
  // off after a 200 must not be written as if it were the file.
  if (_request->result() != engine::WebRequest::Result::Success) {
    _isError = true;
    _failure = fmt::format("{}: HTTP status {}, transfer failed: {}", engine::QuoteForLog(_request->url()),
                           _request->responseCode(), engine::QuoteForLog(_request->error()));
  }
  _isLoading = false;
  return false;
}

}  // namespace sprout
