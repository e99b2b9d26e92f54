-- The tube demo: a scripted stroke pipes icing round the top of a cake, then a second stroke with
-- the hanging tube draws a noodle beside it that is let go and falls onto the table.
local DemoKit = require "Play.DemoKit"

local TubeDemo = {}
local kTag = "Tube"
local kBundle = "mainapp/mainapp_play.abx"

local function cap(name, material, parent)
  local object = DemoKit.Solid(name, DemoKit.Sphere(0.5, 8, 12), material, nil, parent)
  return object
end

-- A drawing object with its renderer and drawing component set up before they are created.
local function drawer(name, kind, radius, material, setup)
  local object = Engine.SceneObject.Create(name)
  object:SetActive(false)
  object.layer = DemoKit.layer
  local tube = object:AddComponent("PimoTube.TubeRenderer")
  tube._sides = 12
  tube._radiusOne = radius
  local draw = object:AddComponent(kind)
  draw.p1 = cap(name .. "Start", material)
  draw.p2 = cap(name .. "End", material)
  if setup then setup(draw) end
  object:SetActive(true)
  tube.material = material
  return draw
end

local function linkTemplate()
  local link = Engine.SceneObject.Create("NoodleLink")
  link:SetActive(false)
  link:AddComponent("SphereCollider").radius = 0.08
  local body = link:AddComponent("Rigidbody")
  body.mass = 0.2
  body.drag = 0.5
  body.constraints = 112  -- rotation frozen: turning links would swing the springs about
  local spring = link:AddComponent("SpringJoint")
  spring.spring = 60
  spring.damper = 2
  return link
end

local function heldBase()
  local base = Engine.SceneObject.Create("NoodleBase")
  base:AddComponent("SphereCollider").radius = 0.08
  local body = base:AddComponent("Rigidbody")
  body.isKinematic = true
  return base
end

local function pipeIcing(bundle)
  local icing = drawer("Icing", "PimoTube.TubeDraw", 0.12, bundle:LoadMaterial("icing.mat.json"))
  -- A wavy ring round the top of the cake, one offered point a frame.
  local steps = 90
  for i = 0, steps do
    local a = 1.85 * math.pi * i / steps
    local r = 1.45 + 0.12 * math.sin(a * 7)
    icing:AddPoint(Vector3.New(math.cos(a) * r, 1.12, math.sin(a) * r))
    coroutine.step()
  end
  icing:AddFinish()
  DemoKit.Log(kTag, "icing piped with " .. #icing.positions .. " points")
end

local function dropNoodle(bundle)
  local noodle = drawer("Noodle", "PimoTube.TubeDrawDrop", 0.1, bundle:LoadMaterial("noodle.mat.json"),
                        function(draw)
                          draw._baseRigit = heldBase()
                          draw._newRigit = linkTemplate()
                        end)
  local steps = 40
  for i = 0, steps do
    local t = i / steps
    noodle:AddPoint(Vector3.New(-1.9 + 3.8 * t, 3.4 + 0.3 * math.sin(t * math.pi * 3), -2.8))
    coroutine.step()
  end
  DemoKit.Log(kTag, "noodle hangs from " .. #noodle._newRigitList .. " links")
  coroutine.wait(0.6)
  noodle:AddFinish()
  local heldAt = noodle.positions[#noodle.positions].y
  coroutine.wait(1.6)
  local fallen = heldAt - noodle.positions[#noodle.positions].y
  DemoKit.Log(kTag, string.format("noodle let go and fell %.1f", fallen))
end

local function run(bundle)
  DemoKit.Camera(Vector3.New(0, 5.2, -8.5), 28)
  DemoKit.Solid("Cake", DemoKit.Cylinder(1.8, 1.1, 48), bundle:LoadMaterial("cake.mat.json"))
  local table = DemoKit.Solid("Table", DemoKit.Cylinder(6, 0.2, 48), bundle:LoadMaterial("table.mat.json"),
                              Vector3.New(0, -0.2, 0))
  local floor = table:AddComponent("BoxCollider")
  floor.size = Vector3.New(12, 0.2, 12)
  floor.center = Vector3.New(0, 0.1, 0)
  DemoKit.Log(kTag, "ready")
  pipeIcing(bundle)
  dropNoodle(bundle)
  DemoKit.Finish(kTag)
end

function TubeDemo.Open()
  DemoKit.Open(kTag, kBundle, run)
end

return TubeDemo
