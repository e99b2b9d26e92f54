// Downloads one URL straight into a local file, replacing whatever was there. The caller waits on
// it, then disposes it (closing the file) and decides what to do with the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/net/WebRequest.h"
#include "update/BaseCustomWebRequest.h"
#include "update/SingleStreamingDownloader.h"

namespace sprout {

class SingleStreamingWebRequest : public BaseCustomWebRequest {
 public:
  struct Options {
    std::int64_t maxBytes = 0;  // 0: no limit
    bool md5 = false;           // digest the body while it streams
  };

  // Starts at once; totalSize 0 when the caller has no expected size.
  SingleStreamingWebRequest(const std::string& webUrl, const std::string& localFile, std::int64_t totalSize,
                            Options options);
  SingleStreamingWebRequest(const std::string& webUrl, const std::string& localFile, std::int64_t totalSize)
      : SingleStreamingWebRequest(webUrl, localFile, totalSize, Options{}) {}
  ~SingleStreamingWebRequest() override;
  SingleStreamingWebRequest(const SingleStreamingWebRequest&) = delete;
  SingleStreamingWebRequest& operator=(const SingleStreamingWebRequest&) = delete;

  float Progress() const override;
  void Dispose() override;
  bool keepWaiting() override;

  const engine::WebRequest* request() const { return _request.get(); }
  // With Options::md5, the body's digest once it has arrived whole.
  std::string md5() const { return _handler ? _handler->md5() : std::string(); }

 private:
  void fail(long status, const std::string& detail);

  std::string _url;
  std::string _localFile;
  std::FILE* _fs = nullptr;
  std::unique_ptr<engine::WebRequest> _request;
  std::shared_ptr<SingleStreamingDownloader> _handler;
  std::int64_t _maxBytes = 0;
};

}  // namespace sprout
