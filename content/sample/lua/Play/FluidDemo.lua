-- The fluid demo: a finger stirs two dyes in circles on a square of fluid; CameraHSV gives the
-- camera a warm tint. The fluid's materials and shaders come from mainapp/mainapp_fluid.abx.
local DemoKit = require "Play.DemoKit"

local FluidDemo = {}
local kTag = "Fluid"
local kBundle = "mainapp/mainapp_fluid.abx"
local kTexels = 256

local kMaterials = {
  InitDyeMat = "initdye.mat.json", InitVelocityMat = "initvelocity.mat.json", AdvectionMat = "advection.mat.json",
  SplatMat = "splat.mat.json", DivergenceMat = "divergence.mat.json", PressureMat = "pressure.mat.json",
  SubtractMat = "subtract.mat.json", DisplayMat = "display.mat.json",
}

local function run(bundle)
  local camera = DemoKit.Camera(Vector3.New(0, 0, -10), 0, Color.New(0.12, 0.1, 0.16, 1))
  local tint = camera:GetSceneObject():AddComponent("CameraHSV")
  tint._shader = bundle:LoadMaterial("hsv.mat.json").shader
  tint.H = 20
  tint.S = 1.15
  tint.V = 1.05

  local surface = DemoKit.Solid("Fluid", DemoKit.Quad(6, 6), Engine.Material.Create(Engine.Shader.Find("Sprout/UnlitTexture")))
  surface:SetActive(false)
  local fluid = surface:AddComponent("PimoEulerEq.EulerEqObj")
  fluid.TexWidth = kTexels
  fluid.TexHeight = kTexels
  for field, name in pairs(kMaterials) do fluid[field] = bundle:LoadMaterial(name) end
  surface:SetActive(true)
  coroutine.step()  -- the fluid makes its textures when it starts
  DemoKit.Log(kTag, "ready")

  -- Three turns of a circle through both dyes, one fluid step a frame, then the swirl settles.
  local steps = 150
  for i = 0, steps do
    local a = 6 * math.pi * i / steps
    fluid:SetDragPos(1, Vector2.New(0.5 + 0.25 * math.cos(a), 0.5 + 0.25 * math.sin(a)))
    fluid:UpdateData()
    coroutine.step()
  end
  fluid:SetDragPos(0, Vector2.New(0.5, 0.5))
  for _ = 1, 30 do
    fluid:UpdateData()
    coroutine.step()
  end
  DemoKit.Log(kTag, "stirred " .. steps .. " steps")
  DemoKit.Finish(kTag)
end

function FluidDemo.Open()
  DemoKit.Open(kTag, kBundle, run)
end

return FluidDemo
