-- Lua strings are immutable: its idiom for appending is a buffer of pieces joined once.
local pieces = {}
for i = 1, 1000000 do
  pieces[i] = "x"
end
print(#table.concat(pieces))
