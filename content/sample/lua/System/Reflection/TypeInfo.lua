local TypeInfo = {}

-- The script name of a bound value, or Lua's own type name.
function TypeInfo.NameOf(v)
  local mt = getmetatable(v)
  if type(mt) == "string" then return mt end  -- bound handles answer their class name
  if type(mt) == "table" and mt.__name then return mt.__name end
  if type(mt) == "table" and mt.__typename then return mt.__typename end
  return type(v)
end

return TypeInfo
