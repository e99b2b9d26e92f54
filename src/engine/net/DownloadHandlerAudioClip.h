// Keeps the body and decodes it into an audio clip once it is complete (on the main thread, like
// every handler). The clip is named after the URL; bytes that do not decode give no clip and an
// error line naming the URL and the decoder's reason.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/net/DownloadBuffer.h"

namespace engine {

class DownloadHandlerAudioClip : public DownloadBuffer {
 public:
  explicit DownloadHandlerAudioClip(std::string url) : url_(std::move(url)) {}

  void CompleteContent() override;
  // Null until the body is complete, and when it did not decode.
  const std::shared_ptr<AudioClip>& audioClip() const { return clip_; }

 private:
  std::string url_;
  std::shared_ptr<AudioClip> clip_;
};

}  // namespace engine
