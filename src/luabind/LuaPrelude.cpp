/*
 * Holds two Lua scripts as text: the first builds the value types, the second the events,
 * coroutines and frame loop. The first takes its metatables by position, so their order is a
 * contract with the native caller. Reading a field that a value lacks tries the type's methods,
 * then its getters, so v.magnitude is computed on each read, and unknown names give nil. Equality
 * allows a difference below 1e-5 per component, except that Rect compares exactly and a quaternion
 * equals its negation. The second script publishes Engine.Looper, whose functions fire an event
 * first and then resume waiting coroutines.
 */
#include "luabind/LuaPrelude.h"

namespace luabind {

// Called with the six metatables the native side recognises, in ValueMeta order.
const char* const kValueTypesScript = R"lua(
local V2, V3, V4, Q, C, R = ...
local sqrt, abs, floor = math.sqrt, math.abs, math.floor
local setmetatable, rawget, type, fmt = setmetatable, rawget, type, string.format
local eps = 1e-5

local function class(mt, name, getters)
  local methods = {}
  mt.__typename = name
  mt.__index = function(t, k)
    local m = methods[k]
    if m ~= nil then return m end
    local g = getters and getters[k]
    if g then return g(t) end
    return nil
  end
  methods.__metatable_of = mt
  return methods
end

local function near(a, b) return abs(a - b) < eps end

-- Operators with an operand of the wrong type fail at the script's line, naming both types.
local function typeof(v)
  local mt = getmetatable(v)
  return type(mt) == "table" and mt.__typename or type(v)
end
local function bad(op, a, b, helper)
  error(fmt("operator %s cannot combine %s and %s", op, typeof(a), typeof(b)), helper and 4 or 3)
end
local function both(mt, op, a, b)
  if getmetatable(a) ~= mt or getmetatable(b) ~= mt then bad(op, a, b, true) end
end
local function scaled(mt, op, a, b)
  if type(b) ~= "number" or getmetatable(a) ~= mt then bad(op, a, b, true) end
end

-- Vector2
local getV2 = {}
local mV2 = class(V2, "Engine.Vector2", getV2)
local function v2(x, y) return setmetatable({x = x or 0, y = y or 0}, V2) end
mV2.New = function(x, y) return v2(x, y) end
V2.__add = function(a, b)
  both(V2, "+", a, b)
  return v2(a.x + b.x, a.y + b.y)
end
V2.__sub = function(a, b)
  both(V2, "-", a, b)
  return v2(a.x - b.x, a.y - b.y)
end
V2.__mul = function(a, b)
  if type(a) == "number" then
    if getmetatable(b) ~= V2 then bad("*", a, b) end
    return v2(a * b.x, a * b.y)
  end
  if type(b) == "number" then return v2(a.x * b, a.y * b) end
  both(V2, "*", a, b)
  return v2(a.x * b.x, a.y * b.y)
end
V2.__div = function(a, b)
  scaled(V2, "/", a, b)
  return v2(a.x / b, a.y / b)
end
V2.__unm = function(a) return v2(-a.x, -a.y) end
V2.__eq = function(a, b) return near(a.x, b.x) and near(a.y, b.y) end
V2.__tostring = function(a) return fmt("(%.2f, %.2f)", a.x, a.y) end
getV2.magnitude = function(a) return sqrt(a.x * a.x + a.y * a.y) end
getV2.sqrMagnitude = function(a) return a.x * a.x + a.y * a.y end
getV2.normalized = function(a)
  local m = sqrt(a.x * a.x + a.y * a.y)
  if m < eps then return v2(0, 0) end
  return v2(a.x / m, a.y / m)
end
mV2.Dot = function(a, b) return a.x * b.x + a.y * b.y end
mV2.Distance = function(a, b) return (a - b).magnitude end
mV2.Lerp = function(a, b, t)
  t = t < 0 and 0 or (t > 1 and 1 or t)
  return v2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t)
end
mV2.Clone = function(a) return v2(a.x, a.y) end
mV2.Set = function(a, x, y) a.x, a.y = x, y return a end

-- Vector3
local getV3 = {}
local mV3 = class(V3, "Engine.Vector3", getV3)
local function v3(x, y, z) return setmetatable({x = x or 0, y = y or 0, z = z or 0}, V3) end
mV3.New = function(x, y, z) return v3(x, y, z) end
V3.__add = function(a, b)
  both(V3, "+", a, b)
  return v3(a.x + b.x, a.y + b.y, a.z + b.z)
end
V3.__sub = function(a, b)
  both(V3, "-", a, b)
  return v3(a.x - b.x, a.y - b.y, a.z - b.z)
end
V3.__mul = function(a, b)
  if type(a) == "number" then
    if getmetatable(b) ~= V3 then bad("*", a, b) end
    return v3(a * b.x, a * b.y, a * b.z)
  end
  if type(b) == "number" then return v3(a.x * b, a.y * b, a.z * b) end
  both(V3, "*", a, b)
  return v3(a.x * b.x, a.y * b.y, a.z * b.z)
end
V3.__div = function(a, b)
  scaled(V3, "/", a, b)
  return v3(a.x / b, a.y / b, a.z / b)
end
V3.__unm = function(a) return v3(-a.x, -a.y, -a.z) end
V3.__eq = function(a, b) return near(a.x, b.x) and near(a.y, b.y) and near(a.z, b.z) end
V3.__tostring = function(a) return fmt("(%.2f, %.2f, %.2f)", a.x, a.y, a.z) end
getV3.magnitude = function(a) return sqrt(a.x * a.x + a.y * a.y + a.z * a.z) end
getV3.sqrMagnitude = function(a) return a.x * a.x + a.y * a.y + a.z * a.z end
getV3.normalized = function(a)
  local m = sqrt(a.x * a.x + a.y * a.y + a.z * a.z)
  if m < eps then return v3(0, 0, 0) end
  return v3(a.x / m, a.y / m, a.z / m)
end
mV3.Dot = function(a, b) return a.x * b.x + a.y * b.y + a.z * b.z end
mV3.Cross = function(a, b)
  return v3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x)
end
mV3.Distance = function(a, b) return (a - b).magnitude end
mV3.Lerp = function(a, b, t)
  t = t < 0 and 0 or (t > 1 and 1 or t)
  return v3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t)
end
mV3.Clone = function(a) return v3(a.x, a.y, a.z) end
mV3.Set = function(a, x, y, z) a.x, a.y, a.z = x, y, z return a end

-- Vector4
local mV4 = class(V4, "Engine.Vector4")
local function v4(x, y, z, w) return setmetatable({x = x or 0, y = y or 0, z = z or 0, w = w or 0}, V4) end
mV4.New = function(x, y, z, w) return v4(x, y, z, w) end
V4.__add = function(a, b)
  both(V4, "+", a, b)
  return v4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w)
end
V4.__sub = function(a, b)
  both(V4, "-", a, b)
  return v4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w)
end
V4.__mul = function(a, b)
  if type(a) == "number" then
    if getmetatable(b) ~= V4 then bad("*", a, b) end
    return v4(a * b.x, a * b.y, a * b.z, a * b.w)
  end
  if type(b) == "number" then return v4(a.x * b, a.y * b, a.z * b, a.w * b) end
  both(V4, "*", a, b)
  return v4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w)
end
V4.__div = function(a, b)
  scaled(V4, "/", a, b)
  return v4(a.x / b, a.y / b, a.z / b, a.w / b)
end
V4.__unm = function(a) return v4(-a.x, -a.y, -a.z, -a.w) end
V4.__eq = function(a, b) return near(a.x, b.x) and near(a.y, b.y) and near(a.z, b.z) and near(a.w, b.w) end
V4.__tostring = function(a) return fmt("(%.2f, %.2f, %.2f, %.2f)", a.x, a.y, a.z, a.w) end

-- Quaternion
local mQ = class(Q, "Engine.Quaternion")
local function q(x, y, z, w) return setmetatable({x = x or 0, y = y or 0, z = z or 0, w = w or 1}, Q) end
mQ.New = function(x, y, z, w) return q(x, y, z, w) end
mQ.Identity = function() return q(0, 0, 0, 1) end
-- Rotation = Ry(y) * Rx(x) * Rz(z), angles in degrees.
mQ.Euler = function(x, y, z)
  if type(x) == "table" then x, y, z = x.x, x.y, x.z end
  local r = math.pi / 360
  local sx, cx = math.sin(x * r), math.cos(x * r)
  local sy, cy = math.sin(y * r), math.cos(y * r)
  local sz, cz = math.sin(z * r), math.cos(z * r)
  local qy, qx, qz = q(0, sy, 0, cy), q(sx, 0, 0, cx), q(0, 0, sz, cz)
  return qy * qx * qz
end
mQ.Inverse = function(a) return q(-a.x, -a.y, -a.z, a.w) end
Q.__mul = function(a, b)
  if getmetatable(a) ~= Q then bad("*", a, b) end
  if getmetatable(b) == V3 then
    local x2, y2, z2 = a.x * 2, a.y * 2, a.z * 2
    local xx, yy, zz = a.x * x2, a.y * y2, a.z * z2
    local xy, xz, yz = a.x * y2, a.x * z2, a.y * z2
    local wx, wy, wz = a.w * x2, a.w * y2, a.w * z2
    return v3((1 - (yy + zz)) * b.x + (xy - wz) * b.y + (xz + wy) * b.z,
              (xy + wz) * b.x + (1 - (xx + zz)) * b.y + (yz - wx) * b.z,
              (xz - wy) * b.x + (yz + wx) * b.y + (1 - (xx + yy)) * b.z)
  end
  if getmetatable(b) ~= Q then bad("*", a, b) end
  return q(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
           a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
           a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
           a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z)
end
Q.__eq = function(a, b)
  local d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w
  return abs(d) > 1 - eps
end
Q.__tostring = function(a) return fmt("(%.5f, %.5f, %.5f, %.5f)", a.x, a.y, a.z, a.w) end

-- Color
local mC = class(C, "Engine.Color")
local function c(r, g, b, a) return setmetatable({r = r or 0, g = g or 0, b = b or 0, a = a or 1}, C) end
mC.New = function(r, g, b, a) return c(r, g, b, a) end
C.__add = function(a, b)
  both(C, "+", a, b)
  return c(a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a)
end
C.__sub = function(a, b)
  both(C, "-", a, b)
  return c(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a)
end
C.__mul = function(a, b)
  if type(a) == "number" then
    if getmetatable(b) ~= C then bad("*", a, b) end
    return c(a * b.r, a * b.g, a * b.b, a * b.a)
  end
  if type(b) == "number" then return c(a.r * b, a.g * b, a.b * b, a.a * b) end
  both(C, "*", a, b)
  return c(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a)
end
C.__div = function(a, b)
  scaled(C, "/", a, b)
  return c(a.r / b, a.g / b, a.b / b, a.a / b)
end
C.__unm = function(a) return c(-a.r, -a.g, -a.b, -a.a) end
C.__eq = function(a, b) return near(a.r, b.r) and near(a.g, b.g) and near(a.b, b.b) and near(a.a, b.a) end
C.__tostring = function(a) return fmt("RGBA(%.3f, %.3f, %.3f, %.3f)", a.r, a.g, a.b, a.a) end

-- Rect (x, y, width, height; y grows upwards)
local getR = {}
local mR = class(R, "Engine.Rect", getR)
local function rect(x, y, w, h) return setmetatable({x = x or 0, y = y or 0, width = w or 0, height = h or 0}, R) end
mR.New = function(x, y, w, h) return rect(x, y, w, h) end
R.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.width == b.width and a.height == b.height end
R.__tostring = function(a) return fmt("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", a.x, a.y, a.width, a.height) end
getR.xMin = function(a) return math.min(a.x, a.x + a.width) end
getR.xMax = function(a) return math.max(a.x, a.x + a.width) end
getR.yMin = function(a) return math.min(a.y, a.y + a.height) end
getR.yMax = function(a) return math.max(a.y, a.y + a.height) end
getR.center = function(a) return v2(a.x + a.width / 2, a.y + a.height / 2) end
mR.Contains = function(a, p)
  return p.x >= getR.xMin(a) and p.x < getR.xMax(a) and p.y >= getR.yMin(a) and p.y < getR.yMax(a)
end

Engine = Engine or {}
Engine.Vector2, Engine.Vector3, Engine.Vector4 = mV2, mV3, mV4
Engine.Quaternion, Engine.Color, Engine.Rect = mQ, mC, mR
Vector2, Vector3, Vector4, Quaternion, Color, Rect = mV2, mV3, mV4, mQ, mC, mR
)lua";

// Engine.Log and Engine.FrameCount are captured on load, so both must exist before this runs. Fire
// walks a copy of the handler list, so handlers may add or remove others meanwhile. A wait(0.5)
// begun in frame 10 is skipped in frame 10; steps of 0.3 in frames 11 and 12 leave 0.2, then -0.1,
// and it resumes. The step function collects ready coroutines before waking them, because waking
// changes the waiting table being traversed, and checks each again in case an earlier one stopped
// it. The fixed, end-of-frame and until waits pass no frame and skip none.
const char* const kStartScript = R"lua(
local log, currentFrame = Engine.Log, Engine.FrameCount
local traceback, xpcall, pairs, ipairs = debug.traceback, xpcall, pairs, ipairs
local type, error, getmetatable, tostring = type, error, getmetatable, tostring
local create, resume, status, yield, running = coroutine.create, coroutine.resume, coroutine.status,
  coroutine.yield, coroutine.running

-- Any error value, not only strings, is reported with the stack where it was raised.
local function onerror(e) return traceback(tostring(e), 2) end

local function callable(f)
  if type(f) == "function" then return true end
  local mt = getmetatable(f)
  return type(mt) == "table" and mt.__call ~= nil
end

-- Multicast Lua events: handlers run in the order added; one that fails is logged and the rest run.
local Event = {}
Event.__index = Event
function Event.New(name) return setmetatable({name = name, list = {}}, Event) end
function Event:Add(fn, obj)
  if not callable(fn) then
    error(tostring(self.name) .. ":Add: expected a function, got " .. type(fn), 2)
  end
  local list = self.list
  list[#list + 1] = {fn = fn, obj = obj}
end
function Event:Remove(fn, obj)
  local list = self.list
  for i = #list, 1, -1 do
    if list[i].fn == fn and list[i].obj == obj then
      list[i].removed = true
      table.remove(list, i)
      return true
    end
  end
  return false
end
function Event:Count() return #self.list end
function Event:Clear() self.list = {} end
function Event:Fire(...)
  local snapshot = {}
  for i, h in ipairs(self.list) do snapshot[i] = h end
  local args, n = {...}, select("#", ...)
  for _, h in ipairs(snapshot) do
    if not h.removed then
      local ok, err
      if h.obj ~= nil then
        ok, err = xpcall(function() return h.fn(h.obj, unpack(args, 1, n)) end, onerror)
      else
        ok, err = xpcall(function() return h.fn(unpack(args, 1, n)) end, onerror)
      end
      if not ok then log.Exception(tostring(self.name) .. ": " .. tostring(err)) end
    end
  end
end
Engine.Event = Event

UpdateBeat = Event.New("UpdateBeat")
LateUpdateBeat = Event.New("LateUpdateBeat")
FixedUpdateBeat = Event.New("FixedUpdateBeat")
EndOfFrameBeat = Event.New("EndOfFrameBeat")

Time = Time or {}
Time.deltaTime, Time.unscaledDeltaTime, Time.fixedDeltaTime, Time.frameCount, Time.time = 0, 0, 0.02, 0, 0

-- Frame-stepped coroutines. Each waiting coroutine has one entry; it is resumed by the event its
-- wait names. A coroutine that fails is logged with its traceback. Frame and time waits count only
-- the frames after the one they began in, so a wait started while the frame's coroutines are
-- being stepped (or in Main, before the first step) is not charged for that frame.
local waiting = {}
local function wake(co, ...)
  waiting[co] = nil
  local ok, err = resume(co, ...)
  if not ok then log.Exception("coroutine: " .. traceback(co, tostring(err))) end
end
local function park(entry)
  local co = running()
  if not co then error("this wait must be called inside a coroutine started with coroutine.start", 3) end
  entry.co = co
  entry.since = currentFrame()
  waiting[co] = entry
  return yield()
end

function coroutine.start(fn, ...)
  local co = create(fn)
  wake(co, ...)
  return co
end
local function expect(name, value, kind)
  if type(value) ~= kind then error(name .. ": expected a " .. kind .. ", got " .. type(value), 3) end
end

function coroutine.wait(seconds)
  expect("coroutine.wait", seconds, "number")
  return park({kind = "seconds", left = seconds})
end
function coroutine.waitrealtime(seconds)
  expect("coroutine.waitrealtime", seconds, "number")
  return park({kind = "realtime", left = seconds})
end
function coroutine.step(frames)
  if frames ~= nil then expect("coroutine.step", frames, "number") end
  return park({kind = "frames", left = frames or 1})
end
function coroutine.waitforendofframe() return park({kind = "endofframe"}) end
function coroutine.waitforfixedupdate() return park({kind = "fixed"}) end
function coroutine.waituntil(condition)
  if not callable(condition) then error("coroutine.waituntil: expected a function, got " .. type(condition), 2) end
  return park({kind = "until", test = condition})
end
function coroutine.stop(co) waiting[co] = nil end
function coroutine.waitingcount()
  local n = 0
  for _ in pairs(waiting) do n = n + 1 end
  return n
end

local function step(kind, dt, udt, frame)
  local ready = {}
  for co, e in pairs(waiting) do
    if e.kind == kind and not (frame and e.since >= frame) then
      if kind == "seconds" then
        e.left = e.left - dt
        if e.left <= 0 then ready[#ready + 1] = co end
      elseif kind == "realtime" then
        e.left = e.left - udt
        if e.left <= 0 then ready[#ready + 1] = co end
      elseif kind == "frames" then
        e.left = e.left - 1
        if e.left <= 0 then ready[#ready + 1] = co end
      elseif kind == "until" then
        local ok, done = xpcall(e.test, onerror)
        if not ok then
          log.Exception("coroutine.waituntil: " .. tostring(done))
          waiting[co] = nil
        elseif done then
          ready[#ready + 1] = co
        end
      else
        ready[#ready + 1] = co
      end
    end
  end
  for _, co in ipairs(ready) do
    if waiting[co] then wake(co) end
  end
end

local Looper = {}
function Looper.Update(dt, udt, time, frame)
  Time.deltaTime, Time.unscaledDeltaTime, Time.time, Time.frameCount = dt, udt, time, frame
  UpdateBeat:Fire(dt, udt)
  step("frames", dt, udt, frame)
  step("seconds", dt, udt, frame)
  step("realtime", dt, udt, frame)
  step("until", dt, udt)
end
function Looper.LateUpdate() LateUpdateBeat:Fire() end
function Looper.FixedUpdate(fdt)
  Time.fixedDeltaTime = fdt
  FixedUpdateBeat:Fire(fdt)
  step("fixed", fdt, fdt)
end
function Looper.EndOfFrame()
  EndOfFrameBeat:Fire()
  step("endofframe", 0, 0)
end
Engine.Looper = Looper
)lua";

}  // namespace luabind
