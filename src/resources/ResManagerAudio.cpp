// The resource manager's one contact with audio: how a clip is made from a file's or a response's
// bytes (a streamed 2D clip named after the URL) and how a disposed one is let go. The runtime has
// no audio clip type yet, so no clip is made and audio loads fail; this is the place to wire it.
#include "resources/ResManager.h"

namespace PimoUtils {

std::shared_ptr<engine::AudioClip> MakeStreamedAudioClip(const std::vector<std::uint8_t>& /*bytes*/,
                                                         const std::string& /*name*/) {
  return nullptr;
}

void ReleaseAudioClip(std::shared_ptr<engine::AudioClip>& clip) { clip.reset(); }

}  // namespace PimoUtils
