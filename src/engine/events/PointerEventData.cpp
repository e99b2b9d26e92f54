/*
 * Turns the ids stored beside the raw object pointers back into objects, giving null for destroyed
 * ones.
 */
#include "engine/events/PointerEventData.h"

#include "engine/scene/SceneObject.h"

namespace engine {
namespace {
// The cast is unchecked, so only ids of scene objects may be passed in.
SceneObject* Live(ObjectId id) { return static_cast<SceneObject*>(Object::Resolve(id)); }
}  // namespace

SceneObject* PointerEventData::liveEnter() const { return Live(ids.enter); }
SceneObject* PointerEventData::livePress() const { return Live(ids.press); }
SceneObject* PointerEventData::liveRawPress() const { return Live(ids.rawPress); }
SceneObject* PointerEventData::liveLastPress() const { return Live(ids.lastPress); }
SceneObject* PointerEventData::liveDrag() const { return Live(ids.drag); }

}  // namespace engine
