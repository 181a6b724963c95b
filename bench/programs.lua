-- The three programs of programs.logic. Runs the one that is named, and prints its result and its processor seconds.

local programs = {}

function programs.Arithmetic()
    local x, y = 0.0, 0.0
    for i = 0.0, 499999.0 do
        x = x * 0.5 + i * 2.0
        y = y + x / 4.0 - i
    end
    return x
end

local function Fibonacci(n)
    if n < 2 then
        return n
    end
    return Fibonacci(n - 1) + Fibonacci(n - 2)
end

function programs.Calls()
    return Fibonacci(27)
end

local first
for _ = 1, 1000 do
    first = {enemy = first, frags = 0.0, health = 0.0}
end

function programs.Fields()
    first.frags = 0.0
    for _ = 1, 500 do
        local each = first
        while each do
            each.frags = each.frags + 1.0
            each.health = each.health * 0.5 + each.frags
            each = each.enemy
        end
    end
    return first.frags
end

local program = programs[arg[1]]
program()  -- warms the caches
local start = os.clock()
local result = program()
print(result, os.clock() - start)
