-- The home screen: shown after every start; on the first start of a run it installs the sample
-- sub-app with a progress bar and enters it, and once back from it the game lingers and quits
-- (headless runs) or stays (a window).
local Home = {}

local function log(text) Engine.Log.Info("Sample>> " .. text) end

local function quitLater()
  local linger = Engine.Application.quitAfterSeconds
  if linger < 0 then return end
  coroutine.wait(linger)
  log("done, asking the engine to quit")
  Engine.Application.Quit()
end

local function child(path)
  local transform = Home.root:GetTransform():Find(path)
  return transform and transform:GetSceneObject()
end

-- The greeting, made from code: a Chinese and an English line in the package's CJK font.
local function greet(root)
  local font = Engine.Font.LoadResource("wqy-microhei")
  local lines = {
    {"Greeting", "欢迎来到小花园！", 56, 190},
    {"GreetingEnglish", "Welcome to the little garden!", 36, 120},
  }
  for _, line in ipairs(lines) do
    local object = Engine.SceneObject.CreateUI(line[1], root:GetTransform())
    local rect = object:GetTransform()
    rect.sizeDelta = Engine.Vector2.New(640, 80)
    rect.anchoredPosition = Engine.Vector2.New(0, line[4])
    local text = object:AddComponent("Text")
    text.font = font
    text.text = line[2]
    text.fontSize = line[3]
    text.alignment = Engine.TextAnchor.MiddleCenter
    text.color = Engine.Color.New(0.22, 0.38, 0.16, 1)
    text.raycastTarget = false
  end
end

function Home.Show()
  AssetBundleManager.Instance:LoadAsset(Sample.homeBundle, function(bundle)
    Home.root = bundle:Instantiate("Home")
    greet(Home.root)
    -- A landscape screen is short: the layout follows its height, so the title and the door stay on it.
    local camera = Engine.Camera.main
    if camera and camera.aspect > 1 then
      Home.root:GetComponent("CanvasScaler").matchWidthOrHeight = 1
    end
    -- The launch page, or the loading page of a return from the sub-app, has done its part.
    for _, page in ipairs({"Launch", "[MainAppLoading]"}) do
      local object = Engine.SceneObject.Find(page)
      if object then Engine.SceneObject.Destroy(object) end
    end
    log("home screen shown")
    coroutine.start(Home.Next)
  end, function()
    Engine.Log.Error("Sample>> the home screen's bundle " .. Sample.homeBundle .. " is missing")
  end)
end

function Home.Next()
  coroutine.wait(Sample.homeSeconds)
  if Sample.cameBack then
    log("back home from the " .. Sample.subApp .. " sub-app")
    quitLater()
  else
    Home.InstallSubApp()
  end
end

function Home.InstallSubApp()
  local app = Sample.subApp
  local updater = AppUpdateAndDownloader.Instance
  local bar = child("DownloadBar")
  local fill = child("DownloadBar/Fill"):GetComponent("Image")
  bar:SetActive(true)
  local shown = -1
  local function clear()
    updater.OnProgress = nil
    updater.OnComplete = nil
    updater.OnFail = nil
  end
  updater.OnProgress = function(p)
    fill.fillAmount = p
    local quarter = math.floor(p * 4)
    if quarter > shown then
      shown = quarter
      log(string.format("installing %s: %d%%", app, math.floor(p * 100)))
    end
  end
  updater.OnFail = function(name)
    clear()
    Engine.Log.Error("Sample>> the sub-app " .. name .. " could not be installed")
    coroutine.start(quitLater)
  end
  updater.OnComplete = function(name)
    clear()
    log("sub-app " .. name .. " installed; entering it")
    Engine.SceneManager.LoadScene(Sample.subAppScene)
  end
  local before = AppUpdateAndDownloader.IsAppIsInstalled(app) and " (installed by an earlier run)" or ""
  log("installing the sub-app " .. app .. before)
  updater:DownloadSonApp(app, 0)
end

return Home
