-- The masks demo (`--scene masks`): fruit bobbing and turning in two bowls, shown only above the
-- bowls' rims. The upper bowl clips with a SpriteMask (one world rectangle written into the
-- fruits' shared material); the lower bowl sways and clips with a SpriteMask2 (a rectangle in each
-- fruit's own space, through its overrides), so bowl and fruit may both turn.
local DemoKit = require "Play.DemoKit"

local MasksDemo = {}

local kBundle = "mainapp/mainapp_masks.abx"
local kSeconds = 4
local function log(text) DemoKit.Log("Masks", text) end

-- The part of a bowl the fruit shows in, in the bowl's units (its picture is 5.2 x 3 around its
-- centre, the rim 0.3 above it): from just below the rim's middle up.
local kShowRect = Rect.New(-2.5, -0.05, 5, 3.4)
local kFruits = {"apple", "pear", "plum"}

local state = {fruits = {}}

local function bowlWithFruit(root, bundle, name, y, material)
  local bowl = DemoKit.Sprite(name, root, bundle:LoadTexture("bowl.png"), nil, 0)
  bowl:GetTransform().localPosition = Vector3.New(0, y, 0)
  local renderers = {}
  for i, fruitName in ipairs(kFruits) do
    local fruit, renderer = DemoKit.Sprite(name .. "." .. fruitName, root, bundle:LoadTexture(fruitName .. ".png"),
                                             material, 1)
    state.fruits[#state.fruits + 1] = {object = fruit, x = (i - 2) * 1.45, y = y + 0.15, phase = i * 2.1,
                                       turn = (i % 2 == 0) and -70 or 55}
    renderers[i] = renderer
  end
  return bowl, renderers
end

local function onUpdate()
  local t = Time.time - state.startTime
  for _, f in ipairs(state.fruits) do
    if Engine.IsNull(f.object) then return end
    local transform = f.object:GetTransform()
    transform.localPosition = Vector3.New(f.x, f.y + 0.75 * math.sin(t * 2.2 + f.phase), 0)
    transform.localEulerAngles = Vector3.New(0, 0, t * f.turn)
  end
  if not Engine.IsNull(state.swaying) then
    local transform = state.swaying:GetTransform()
    transform.localPosition = Vector3.New(0.4 * math.sin(t * 1.3), state.swayingY, 0)
    transform.localEulerAngles = Vector3.New(0, 0, 12 * math.sin(t * 1.7))
  end
end

local function start(bundle)
  local root = Engine.SceneObject.Create("MasksDemo")
  DemoKit.FlatCamera(root, Color.New(0.93, 0.89, 0.80, 1))

  -- One material for the upper bowl's fruit: the mask writes its rectangle into it.
  local clip = bundle:LoadMaterial("clip.mat.json")
  local still = bowlWithFruit(root, bundle, "bowl", 2.6, clip)
  local mask = still:AddComponent("PimoSprite.SpriteMask")
  mask.maskType = PimoSprite.SpriteMask.MaskType.MaskCanRotate
  mask.maskSize = kShowRect
  mask.maskMaterials = {clip}
  mask.updateAlways = true

  state.swayingY = -3
  local swaying, renderers = bowlWithFruit(root, bundle, "swaying bowl", state.swayingY,
                                           bundle:LoadMaterial("cliplocal.mat.json"))
  state.swaying = swaying
  local mask2 = swaying:AddComponent("PimoSprite.SpriteMask2")
  mask2.maskSize = kShowRect
  mask2.maskRenderer = renderers
  mask2.updateAlways = true

  state.startTime = Time.time
  UpdateBeat:Add(onUpdate)
  log("ready")
  coroutine.wait(kSeconds)
  log("done")
  DemoKit.QuitAfterLinger()
end

function MasksDemo.Open()
  DemoKit.Open("Masks", kBundle, start)
end

return MasksDemo
