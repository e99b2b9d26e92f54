#include "update/SingleStreamingWebRequest.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

namespace sprout {

SingleStreamingWebRequest::SingleStreamingWebRequest(const std::string& webUrl, const std::string& localFile,
                                                     std::int64_t totalSize)
    : _localFile(localFile) {
  // No resumption: an earlier partial file would only be appended to.
  std::error_code ec;
  std::filesystem::remove(localFile, ec);
  _fs = std::fopen(localFile.c_str(), "wb");
  if (!_fs) {
    _isError = true;
    engine::Log::Error(
        fmt::format("SingleStreamingWebRequest: cannot create {}: {}", localFile, std::strerror(errno)));
    return;
  }
  _handler = std::make_shared<SingleStreamingDownloader>(_fs, totalSize);
  _request = std::make_unique<engine::WebRequest>(webUrl);
  _request->SetRequestHeader("Accept-Encoding", "");
  _request->setDownloadHandler(_handler);
  _request->Send();
}

SingleStreamingWebRequest::~SingleStreamingWebRequest() { Dispose(); }

float SingleStreamingWebRequest::Progress() const { return _handler ? _handler->GetProgress() : 0.0f; }

void SingleStreamingWebRequest::fail(long status, const std::string& detail) {
  engine::Log::Error(detail.empty() ? fmt::format("SingleStreamingWebRequest:{}", status)
                                    : fmt::format("SingleStreamingWebRequest:{} {}", status, detail));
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
  if (status == 0) {
    fail(0, {});
    engine::Log::Warning(
        fmt::format("SingleStreamingWebRequest: {}: {}", _request->url(), _request->error()));
  } else if (_request->result() != engine::WebRequest::Result::Success) {
    // The body broke off after a 200 (reset, time-out, disk full): the file is incomplete.
    fail(status, _request->error());
  }
  return false;
}

void SingleStreamingWebRequest::Dispose() {
  try {
    if (_request) _request->Dispose();
    _request.reset();
    if (_fs) std::fclose(_fs);
    _fs = nullptr;
  } catch (...) {
    _fs = nullptr;
  }
}

}  // namespace sprout
