-- wrk replays the pre-signed bodies of a file (one form body a line), each thread its own
-- share of the lines, so no upload is sent twice. Ends with one line of figures:
--   figures requests_per_second=<n> p99_ms=<n> refused=<n> non_2xx=<n> errors=<n>
-- "refused" counts the empty answers: the server's word for a request it will not take, so a
-- run that measured refusals shows it.
local threads = {}
local counter = 0

function setup(thread)
  thread:set("id", counter)
  counter = counter + 1
  table.insert(threads, thread)
end

function init(args)
  local file = args[1]
  local count = tonumber(args[2])
  bodies = {}
  local n = 0
  for line in io.lines(file) do
    if n % count == id then bodies[#bodies + 1] = line end
    n = n + 1
  end
  next_body = 0
  headers = {["Content-Type"] = "application/x-www-form-urlencoded"}
end

refused = 0

function response(status, headers, body)
  if body == nil or #body == 0 then refused = refused + 1 end
end

function request()
  next_body = next_body % #bodies + 1
  return wrk.format("POST", "/GameAnalysis.aspx", headers, bodies[next_body])
end

function done(summary, latency, requests)
  local seconds = summary.duration / 1e6
  local e = summary.errors
  local total_refused = 0
  for _, thread in ipairs(threads) do total_refused = total_refused + (thread:get("refused") or 0) end
  io.write(string.format("figures requests_per_second=%.0f p99_ms=%.3f refused=%d non_2xx=%d errors=%d\n",
    summary.requests / seconds, latency:percentile(99) / 1000, total_refused, e.status,
    e.connect + e.read + e.write + e.timeout))
end
