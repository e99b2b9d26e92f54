// The types a physics backend's traits name for the shared world pieces.
#pragma once

namespace engine {

enum class PhysicsEventKind { Enter, Stay, Exit, JointBreak };

template <class ColliderType, class BodyType, class JointType, class VectorType, class ContactType,
          class CallbacksType, class RecordType>
struct PhysicsBackend {
  using Collider = ColliderType;
  using Body = BodyType;
  using Joint = JointType;
  using Vector = VectorType;
  using Contact = ContactType;
  using Callbacks = CallbacksType;
  using Record = RecordType;
};

}  // namespace engine
