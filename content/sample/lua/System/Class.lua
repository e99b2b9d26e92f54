-- Minimal class helper: Class(base) returns a table whose New builds instances.
function Class(base)
  local cls = {}
  cls.__index = cls
  if base then setmetatable(cls, {__index = base}) end
  function cls.New(...)
    local o = setmetatable({}, cls)
    if o.Ctor then o:Ctor(...) end
    return o
  end
  return cls
end
return Class
