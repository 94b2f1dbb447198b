-- Logins (encoded form with its blank entries) of the prepared members bench0 .. bench63.
local n = 0
local thread_offset = 0
local counter = 0
function setup(thread)
  thread:set("thread_offset", counter * 16)
  counter = counter + 1
end
function request()
  n = (n + 1) % 16
  local nick = "bench" .. (thread_offset + n) % 64
  return wrk.format("POST", "/account",
    {["User-Agent"] = "RadeDeriDaviv", ["Content-Type"] = "application/x-www-form-urlencoded"},
    "nick=" .. nick .. "&&pw=benchpw&&label0=0")
end
