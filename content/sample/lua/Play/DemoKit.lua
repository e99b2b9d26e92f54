-- What the play-component demos share: their cameras, sprites and simple meshes built in code, and
-- the quit at the end.
local DemoKit = {}

DemoKit.layer = 8  -- only the demos' cameras draw this layer

function DemoKit.Log(tag, text)
  Engine.Log.Info(tag .. ">> " .. text)
end

-- A perspective camera at `position` looking at `target`'s height from `pitch` degrees.
function DemoKit.Camera(position, pitch, background)
  local object = Engine.SceneObject.Create("DemoCamera")
  object:GetTransform().localPosition = position
  object:GetTransform().localEulerAngles = Vector3.New(pitch, 0, 0)
  local camera = object:AddComponent("Camera")
  camera.fieldOfView = 50
  camera.depth = 10
  camera.clearFlags = Engine.CameraClearFlags.SolidColor
  camera.backgroundColor = background or Color.New(0.55, 0.78, 0.95, 1)
  camera.cullingMask = 2 ^ DemoKit.layer
  return camera
end

-- An orthographic camera `size` units tall above its centre (6.4 by default) under `root`, 10 units
-- in front of z = 0, drawing only the demos' layer.
function DemoKit.FlatCamera(root, background, size)
  local object = Engine.SceneObject.Create("DemoCamera")
  object:GetTransform():SetParent(root:GetTransform(), false)
  object:GetTransform().localPosition = Vector3.New(0, 0, -10)
  local camera = object:AddComponent("Camera")
  camera.orthographic = true
  camera.orthographicSize = size or 6.4
  camera.depth = 10
  camera.clearFlags = Engine.CameraClearFlags.SolidColor
  camera.backgroundColor = background
  camera.cullingMask = 2 ^ DemoKit.layer
  return camera
end

-- A sprite of the whole texture (100 texels a unit) on the demos' layer.
function DemoKit.Sprite(name, parent, texture, material, order)
  local object = Engine.SceneObject.Create(name)
  object:GetTransform():SetParent(parent:GetTransform(), false)
  object.layer = DemoKit.layer
  local renderer = object:AddComponent("SpriteRenderer")
  renderer.sprite = Engine.Sprite.Create(texture, Rect.New(0, 0, texture.width, texture.height))
  if material then renderer.sharedMaterial = material end
  renderer.sortingOrder = order or 0
  return object, renderer
end

local function meshOf(vertices, triangles, uv)
  local mesh = Engine.Mesh.New()
  mesh.vertices = vertices
  if uv then mesh.uv = uv end
  mesh.triangles = triangles
  mesh:RecalculateNormals()
  mesh:RecalculateBounds()
  return mesh
end

-- A closed UV sphere, wound to face out.
function DemoKit.Sphere(radius, rings, segments)
  local vertices, triangles = {}, {}
  for i = 0, rings do
    local theta = math.pi * i / rings
    for j = 0, segments do
      local phi = 2 * math.pi * j / segments
      vertices[#vertices + 1] = Vector3.New(math.sin(theta) * math.cos(phi) * radius, math.cos(theta) * radius,
                                            math.sin(theta) * math.sin(phi) * radius)
    end
  end
  local row = segments + 1
  for i = 0, rings - 1 do
    for j = 0, segments - 1 do
      local a = i * row + j
      local b, c = a + 1, a + row
      local d = c + 1
      if i > 0 then
        triangles[#triangles + 1] = a; triangles[#triangles + 1] = c; triangles[#triangles + 1] = b
      end
      if i < rings - 1 then
        triangles[#triangles + 1] = b; triangles[#triangles + 1] = c; triangles[#triangles + 1] = d
      end
    end
  end
  return meshOf(vertices, triangles)
end

-- A closed cylinder standing on y = 0.
function DemoKit.Cylinder(radius, height, segments)
  local vertices, triangles = {}, {}
  local function add(v) vertices[#vertices + 1] = v; return #vertices - 1 end
  local function tri(a, b, c) triangles[#triangles + 1] = a; triangles[#triangles + 1] = b; triangles[#triangles + 1] = c end
  local top, bottom = add(Vector3.New(0, height, 0)), add(Vector3.New(0, 0, 0))
  for j = 0, segments - 1 do
    local a0, a1 = 2 * math.pi * j / segments, 2 * math.pi * (j + 1) / segments
    local x0, z0, x1, z1 = math.cos(a0) * radius, math.sin(a0) * radius, math.cos(a1) * radius, math.sin(a1) * radius
    local t0, t1 = add(Vector3.New(x0, height, z0)), add(Vector3.New(x1, height, z1))
    local b0, b1 = add(Vector3.New(x0, 0, z0)), add(Vector3.New(x1, 0, z1))
    tri(top, t1, t0)
    tri(bottom, b0, b1)
    local s0, s1 = add(Vector3.New(x0, height, z0)), add(Vector3.New(x1, height, z1))
    local s2, s3 = add(Vector3.New(x0, 0, z0)), add(Vector3.New(x1, 0, z1))
    tri(s0, s1, s2)
    tri(s1, s3, s2)
  end
  return meshOf(vertices, triangles)
end

-- A quad of `w` x `h` in the xy plane facing -z, uv 0..1.
function DemoKit.Quad(w, h)
  local x, y = w / 2, h / 2
  return meshOf({Vector3.New(-x, -y, 0), Vector3.New(-x, y, 0), Vector3.New(x, y, 0), Vector3.New(x, -y, 0)},
                {0, 1, 2, 2, 3, 0},
                {Vector2.New(0, 0), Vector2.New(0, 1), Vector2.New(1, 1), Vector2.New(1, 0)})
end

-- An object on the demos' layer drawing `mesh` with `material`.
function DemoKit.Solid(name, mesh, material, position, parent)
  local object = Engine.SceneObject.Create(name)
  if parent then object:GetTransform():SetParent(parent, false) end
  object.layer = DemoKit.layer
  object:GetTransform().localPosition = position or Vector3.New(0, 0, 0)
  object:AddComponent("MeshFilter").sharedMesh = mesh
  object:AddComponent("MeshRenderer").sharedMaterial = material
  return object
end

-- A function that logs "<tag>>> progress 0.NN" each time the two-decimal progress changes.
function DemoKit.ProgressLog(tag)
  local last
  return function(progress)
    local text = string.format("%.2f", progress)
    if text == last then return end
    last = text
    DemoKit.Log(tag, "progress " .. text)
  end
end

-- Ends the run after the run's --quit-after seconds (below 0, or a window: it stays).
function DemoKit.QuitAfterLinger()
  local linger = Engine.Application.quitAfterSeconds
  if linger < 0 then return end
  coroutine.start(function()
    coroutine.wait(linger)
    Engine.Application.Quit()
  end)
end

-- Ends the run once the demo has shown its end state for a moment (a window stays open).
function DemoKit.Finish(tag)
  DemoKit.Log(tag, "finished")
  local linger = Engine.Application.quitAfterSeconds
  if linger < 0 then return end
  coroutine.wait(math.min(linger, 0.5))
  Engine.Application.Quit()
end

-- Loads a bundle of mainapp/ and runs `body(bundle)` as a coroutine.
function DemoKit.Open(tag, bundleName, body)
  DemoKit.Log(tag, "opening")
  AssetBundleManager.Instance:LoadAsset(bundleName, function(bundle)
    coroutine.start(function() body(bundle) end)
  end, function()
    Engine.Log.Error(tag .. ">> cannot load " .. bundleName)
  end)
end

return DemoKit
