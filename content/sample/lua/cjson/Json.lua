local cjson = require "cjson"
local Json = {}

function Json.Encode(v) return cjson.encode(v) end
function Json.Decode(s) return cjson.decode(s) end

return Json
