-- The split demo: a fruit cut in two by PimoSplitHelper.Split, then a second fruit cut in six by
-- RandomShatter through three cut positions; the pieces fall onto the table.
local DemoKit = require "Play.DemoKit"

local SplitDemo = {}
local kTag = "Split"
local kBundle = "mainapp/mainapp_play.abx"

local state = {pieces = 0}

local function centreOf(mesh)
  local sum, vertices = Vector3.New(0, 0, 0), mesh.vertices
  for _, v in ipairs(vertices) do sum = sum + v end
  return sum / #vertices
end

-- A fruit with its body held still until it is cut, and its splitting tools.
local function fruit(name, position, material)
  local object = DemoKit.Solid(name, DemoKit.Sphere(0.7, 20, 32), material, position)
  object:SetActive(false)
  object:AddComponent("SphereCollider").radius = 0.7
  object:AddComponent("Rigidbody").isKinematic = true
  object:AddComponent("ShatterTool")
  local helper = object:AddComponent("PimoSplitHelper")
  object:SetActive(true)
  helper:ResetSplitHandler(function(planes)
    DemoKit.Log(kTag, name .. " cut by " .. #planes .. " planes")
  end, function(pieces)
    state.pieces = state.pieces + #pieces
    for i, piece in ipairs(pieces) do
      local body = piece:GetComponent("Rigidbody")
      body.isKinematic = false
      -- Pieces part a little so the cut shows as they fall.
      local centre = centreOf(piece:GetComponent("MeshFilter").sharedMesh)
      body.velocity = Vector3.New(centre.x * 1.5, 1.2, centre.z * 1.5)
    end
    DemoKit.Log(kTag, name .. " fell apart in " .. #pieces .. " pieces")
  end)
  return object, helper
end

local function run(bundle)
  DemoKit.Camera(Vector3.New(0, 5, -9), 26)
  local material = bundle:LoadMaterial("fruit.mat.json")
  local table = DemoKit.Solid("Table", DemoKit.Cylinder(6, 0.2, 48), bundle:LoadMaterial("table.mat.json"),
                              Vector3.New(0, -0.2, 0))
  local floor = table:AddComponent("BoxCollider")
  floor.size = Vector3.New(12, 0.2, 12)
  floor.center = Vector3.New(0, 0.1, 0)
  local first, halves = fruit("Orange", Vector3.New(-1.05, 1.0, 0), material)
  local second, sixths = fruit("Melon", Vector3.New(1.05, 1.0, 0), material)
  -- Three cut positions across the second fruit, each turned so its right points along another way.
  local positions = {}
  for i, angle in ipairs({0, 60, 120}) do
    local at = Engine.SceneObject.Create("Cut" .. i):GetTransform()
    at:SetParent(second:GetTransform(), false)
    at.localEulerAngles = Vector3.New(0, angle, 0)
    positions[i] = at
  end
  sixths._shatterPositions = positions
  DemoKit.Log(kTag, "ready")
  coroutine.wait(0.5)
  halves:Split(PimoMixPage.StructCreater.Plane(Vector3.New(1, 0.2, 0), first:GetTransform().position))
  coroutine.wait(0.5)
  sixths:RandomShatter(2)
  coroutine.wait(2.0)
  DemoKit.Log(kTag, state.pieces .. " pieces in all")
  DemoKit.Finish(kTag)
end

function SplitDemo.Open()
  DemoKit.Open(kTag, kBundle, run)
end

return SplitDemo
