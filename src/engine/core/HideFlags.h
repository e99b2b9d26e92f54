// How objects and assets show up outside the running game: hidden from listings, or left out when
// a scene is saved. There is no editor, so the flags are kept for the code that asks (a mirror's
// helper camera and texture are hidden and never saved).
#pragma once

namespace engine {

enum class HideFlags : unsigned {
  None = 0,
  HideInHierarchy = 1,
  HideInInspector = 2,
  DontSaveInEditor = 4,
  NotEditable = 8,
  DontSaveInBuild = 16,
  DontUnloadUnusedAsset = 32,
  DontSave = 52,         // the three DontSave/DontUnload flags
  HideAndDontSave = 61,  // hidden and never saved
};

constexpr bool HasHideFlag(HideFlags flags, HideFlags flag) {
  return (static_cast<unsigned>(flags) & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag);
}

}  // namespace engine
