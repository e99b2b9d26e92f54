-- What the sample's play-component demos share: their own camera on a layer only they draw, a
-- log prefix, and ending the run once the demo has shown itself (headless runs; a window stays).
local DemoScene = {}

DemoScene.layer = 8           -- only the demo's camera draws this layer
DemoScene.cameraDistance = 10 -- sprites at z = 0 lie this far in front of the camera

function DemoScene.Logger(prefix)
  return function(text) Engine.Log.Info(prefix .. ">> " .. text) end
end

-- An orthographic camera 12.8 units tall, clearing to `background`, drawing only the demo's layer.
function DemoScene.Camera(root, background)
  local object = Engine.SceneObject.Create("DemoCamera")
  object:GetTransform():SetParent(root:GetTransform(), false)
  object:GetTransform().localPosition = Vector3.New(0, 0, -DemoScene.cameraDistance)
  local camera = object:AddComponent("Camera")
  camera.orthographic = true
  camera.orthographicSize = 6.4
  camera.depth = 10
  camera.clearFlags = Engine.CameraClearFlags.SolidColor
  camera.backgroundColor = background
  camera.cullingMask = 2 ^ DemoScene.layer
  return camera
end

-- A sprite of the whole texture (100 texels a unit) on the demo's layer.
function DemoScene.Sprite(name, parent, texture, material, order)
  local object = Engine.SceneObject.Create(name)
  object:GetTransform():SetParent(parent:GetTransform(), false)
  object.layer = DemoScene.layer
  local renderer = object:AddComponent("SpriteRenderer")
  renderer.sprite = Engine.Sprite.Create(texture, Rect.New(0, 0, texture.width, texture.height))
  if material then renderer.sharedMaterial = material end
  renderer.sortingOrder = order or 0
  return object, renderer
end

-- After `seconds` of the demo, lingers the run's --quit-after time and quits; below 0 it stays.
function DemoScene.EndAfter(seconds, log)
  coroutine.start(function()
    coroutine.wait(seconds)
    log("done")
    local linger = Engine.Application.quitAfterSeconds
    if linger < 0 then return end
    coroutine.wait(linger)
    Engine.Application.Quit()
  end)
end

return DemoScene
