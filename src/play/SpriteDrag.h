// Makes a sprite object draggable with one finger: pressed through a 2D point query, followed
// with a lag, lifted (scale, tilt, sorting, z) while it moves, and on release dropped on the
// targets under its trigger or sent back with a back effect. It polls the pointer itself.
#pragma once

#include <string>

#include "engine/render/Camera.h"
#include "play/DragBehaviour.h"

namespace sprout {

class SpriteDrag : public DragBehaviour {
 public:
  SpriteDrag();

  engine::Handle<engine::Transform> dragTarget;
  engine::Handle<engine::Camera> rayCastCamera;
  unsigned dragRayCastMask = ~0u;
  unsigned dropRayCastMask = ~0u;
  bool dragCheckUGUI = true;
  bool dragIgnoreTop = true;
  bool dropIgnoreBottom = true;
  std::string dragSortLayerName;
  int dragChangeOrder = 0;

  engine::Event<DragBehaviour*> OnPrevBeginDragAction;
  engine::Event<DragBehaviour*> OnBeginDragAction;
  engine::Event<DragBehaviour*> OnDragAction;
  engine::Event<DragBehaviour*> OnPrevEndDragAction;
  engine::Event<DragBehaviour*> OnEndDragAction;
  engine::Event<DragBehaviour*> OnTweenBackAction;
  DragValidCheck<> DragValidCheckEvent;

  void BackPosition() { BackPosition(backEffect); }
  void BackPosition(DragBackEffect effect);
  void SetDefaultPosition();
  void SetDefaultRotation();
  void SetDefaultScale();

  float mouseDownTime() const { return m_downTime; }
  engine::Vector3 mousePressPosition() const { return m_mousePressPosition; }
  float dragMoveDamp() const { return m_dragMoveDamp; }

  engine::Transform* dragTransform() const override { return dragTarget.get(); }
  std::string typeName() const override { return "SpriteDrag"; }

 protected:
  void onStart() override;
  void onUpdate() override;
  void onFocus(bool hasFocus) override;

 private:
  void Press();
  void DragStep();
  void DragStart();
  void Release();
  void RestoreSorting();
  // The pointer at the depth of the dragged sprite, in world space.
  engine::Vector3 FingerWorldPoint(float depth) const;
  engine::Camera* camera() const;

  engine::Vector3 m_cachePosition, m_cacheScale, m_cacheRotation;
  engine::Vector3 m_defaultPosition, m_defaultScale, m_defaultRotation;
  engine::Vector3 m_dragOffset;
  engine::Vector3 m_screenPosition;
  engine::Vector3 m_currentPosition;
  engine::Vector3 m_mousePressPosition;
  float m_downTime = 0;
  std::string m_sortLayerName;
};

}  // namespace sprout
