-- Shared names of the sample game.
Sample = Sample or {}
Sample.name = "sample"
Sample.quitAfterSeconds = 0.5
