// The types a physics backend's traits name for the shared world pieces.
#pragma once

namespace engine {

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
  // A receiver's enter, stay and exit callbacks, in that order.
  using OnCollision = void (Callbacks::*)(Record&);
  using OnTrigger = void (Callbacks::*)(Collider&);
};

}  // namespace engine
