-- Entry script of the sample game: the host runs this file, then calls Main.
require "Define"
require "System.Class"
local MathUtil = require "Math.MathUtil"
local TypeInfo = require "System.Reflection.TypeInfo"
local Objects = require "EngineEngine.Objects"
local Strings = require "Misc.Strings"
local Json = require "cjson.Json"
local Home = require "Comm.Home"

Sample.levels = {}

-- The play-component demos, by the name `sprout run --scene NAME` gives.
local kDemos = {
  paint = "Paint.PaintDemo",
  paint3d = "Paint.Paint3DDemo",
  paintflat = "Paint.PaintFlatDemo",
  masks = "Demo.MasksDemo",
  frames = "Demo.FramesDemo",
  particles = "Particles.ParticlesDemo",
  mirror = "Mirror.MirrorDemo",
  drag = "Drag.DragDemo",
  tube = "Play.TubeDemo",
  pages = "Play.PagesDemo",
  fluid = "Play.FluidDemo",
  split = "Play.SplitDemo",
}

function Main()
  local demo = kDemos[Engine.Application.startScene]
  if demo then
    require(demo).Open()
    return
  end
  local parts = Strings.Split("a,b,c", ",")
  local settings = Json.Decode(Json.Encode({parts = #parts, mid = MathUtil.Midpoint(1, 3)}))
  local marker = Objects.Spawn("SampleMarker")
  Engine.Log.Info("Sample>> Lua main started (" .. settings.parts .. " parts, " .. TypeInfo.NameOf(marker) .. ")")
  Home.Show()
end

function OnLevelWasLoaded(name)
  Sample.levels[#Sample.levels + 1] = name
  Engine.Log.Info("Sample>> level loaded: " .. tostring(name))
  if name == Sample.subAppScene then
    require("Garden.GardenMain").Enter()
  end
end
