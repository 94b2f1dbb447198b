-- Reads as the game's client sends them: records top ten, rating top ten, world statistics.
local requests = {}
local n = 0
function init(args)
  local h = {["User-Agent"] = "RadeDeriDaviv", ["Content-Type"] = "application/x-www-form-urlencoded"}
  requests[1] = wrk.format("POST", "/records", h, "gid=6")
  requests[2] = wrk.format("POST", "/account", h, "crdmolkon=0")
  requests[3] = wrk.format("POST", "/statistics", h, "gid=6")
end
function request()
  n = n % 3 + 1
  return requests[n]
end
