-- Writes: desktop result submissions and Zels transfers (the client's "+amount to the
-- recipient" then "-amount from me"), each transfer by a member signed in with its own cookie.
-- The cookie file holds one "nick cookie" line per prepared member.
local members = {}
local step = 0
local me = 1
local counter = 0
function setup(thread)
  thread:set("thread_index", counter)
  counter = counter + 1
end
function init(args)
  for line in io.lines(args[1]) do
    local nick, cookie = line:match("^(%S+) (%S+)$")
    if nick then members[#members + 1] = {nick = nick, cookie = cookie} end
  end
  me = (thread_index or 0) % #members + 1
end
local function post(path, body, cookie)
  local h = {["User-Agent"] = "RadeDeriDaviv", ["Content-Type"] = "application/x-www-form-urlencoded"}
  if cookie then h["Cookie"] = cookie end
  return wrk.format("POST", path, h, body)
end
function request()
  step = step + 1
  local phase = step % 3
  if phase == 0 then
    local score = 10 * math.random(-3000, 3000)
    return post("/records", "gid=6&nick=Bench&city=Omsk&country=1-001&score=" .. score ..
                "&R7=M&R8=5.7f&R9=#&R10=#*")
  end
  local payer = members[me]
  if phase == 1 then
    local to = members[(me % #members) + 1]
    return post("/account", "nick=" .. to.nick .. "&labelzelsave=0&R04=1", payer.cookie)
  end
  local r = post("/account", "nick=" .. payer.nick .. "&labelzelsave=0&R04=-1", payer.cookie)
  me = (me + 7) % #members + 1
  return r
end
