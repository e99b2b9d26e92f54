-- Shared names of the sample game.
Sample = Sample or {}
Sample.name = "sample"
-- The mini-game the home screen installs from the content server and enters.
Sample.subApp = "garden"
Sample.subAppScene = "Garden"
Sample.homeBundle = "mainapp/mainapp_home.abx"
-- Seconds the home screen shows before the game goes on to the sub-app.
Sample.homeSeconds = 1
