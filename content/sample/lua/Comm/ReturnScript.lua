-- On the loading page's "Script" object: the game starts again after a sub-app.
local ReturnScript = {}
ReturnScript.__index = ReturnScript

function ReturnScript.New()
  Sample.cameBack = true
  Engine.Log.Info("Sample>> the loading page started the game again")
  return setmetatable({}, ReturnScript)
end

return ReturnScript
