/*
 * Decodes the buffered body on completion and names any resulting clip.
 */
#include "engine/net/DownloadHandlerAudioClip.h"

namespace engine {

void DownloadHandlerAudioClip::CompleteContent() {
  clip_ = AudioClip::Load(data(), url_);
  if (clip_) clip_->setName(url_);
}

}  // namespace engine
