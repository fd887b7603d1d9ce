#!/usr/bin/env bash
# Tries scripts/web/check_page.mjs on changes it must refuse: each one
# planted in a copy of the page (and, for the C++ side, a copy of the
# header or of a compiled object), the check run on the copy, and its
# failure read for the reason. The unchanged copy must pass first. Needs
# the web builds (scripts/web/build.sh); run by scripts/web/test.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
export NODE_PATH=/usr/share/nodejs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A copy of what the check reads: the page's modules as written, the
# generated interface.js, both builds' scripts and modules, both builds'
# objects.
fresh_copy() {
  rm -rf "$work/page" "$work/objects"
  mkdir -p "$work/page" "$work/objects"
  cp web/* "$work/page/"
  cp build/web/dq7.js build/web/dq7.wasm build/web/dq7-single.js build/web/dq7-single.wasm "$work/page/"
  build/bin/page_interface_generator "$work/page/interface.js"
  cp -r build-web/CMakeFiles "$work/objects/threads"
  cp -r build-web-single/CMakeFiles "$work/objects/single"
}
check() {
  node scripts/web/check_page.mjs "$work/page" "$work/objects/threads" "$work/objects/single" >"$work/out" 2>&1
}

fresh_copy
if ! check; then
  cat "$work/out"
  echo "check_page_test.sh: the unchanged page fails the check" >&2
  exit 1
fi

failed=0
# planted NAME EXPECTED: the check must fail, saying EXPECTED (a pattern).
planted() {
  local name=$1 expected=$2
  if check; then
    echo "NOT CAUGHT: $name"
    failed=1
  elif ! grep -qE "$expected" "$work/out"; then
    echo "CAUGHT FOR ANOTHER REASON: $name (wanted /$expected/)"
    cat "$work/out"
    failed=1
  else
    echo "caught: $name: $(grep -E "$expected" "$work/out" | head -1 | sed 's/^ *//')"
  fi
  fresh_copy
}

# The page reaching the runtime around interface.js.
echo "export function plantedPause() { Module['_' + 'web_key_special'](1, 1); }" >>"$work/page/keys.js"
planted "an export by a computed name" "keys.js:[0-9]+ reaches the runtime's Module by a computed name"
echo "export function plantedPause() { Module.ccall('web_key_pause', null, ['number'], [1]); }" >>"$work/page/keys.js"
planted "Module.ccall" "keys.js:[0-9]+ calls the runtime \(Module.ccall\)"
echo "export const plantedPause = () => window.Module.cwrap('web_key_pause', null, ['number']);" >>"$work/page/touch.js"
planted "window.Module.cwrap" "touch.js:[0-9]+ calls the runtime \(Module.cwrap\)"
echo "export function plantedPause() { _web_key_pause(1); }" >>"$work/page/dialog.js"
planted "an export called by its global name" "dialog.js:[0-9]+ names _web_key_pause"

# Emscripten's file system and run dependencies reached from the page.
echo "export function plantedList() { return FS.readdir('/dq7'); }" >>"$work/page/records.js"
planted "Emscripten's FS named on the page" "records.js:[0-9]+ names Emscripten's FS"
echo "export function plantedHold() { addRunDependency('planted'); }" >>"$work/page/storage.js"
planted "addRunDependency named on the page" "storage.js:[0-9]+ names Emscripten's addRunDependency"

# A hook's argument dropped from page_interface.h: the generator built
# against the changed copy of the header.
mkdir -p "$work/header/runtime/platform/web"
sed 's/X(draw, "band, width, height, top, bottom")/X(draw, "band, width, height, top")/' runtime/platform/web/page_interface.h \
  >"$work/header/runtime/platform/web/page_interface.h"
! cmp -s runtime/platform/web/page_interface.h "$work/header/runtime/platform/web/page_interface.h"
g++ -std=c++20 -I"$work/header" -I"$root" tools/page_interface_generator.cpp -o "$work/generator"
"$work/generator" "$work/page/interface.js"
planted "an argument dropped from a hook in page_interface.h" \
  "the hook draw takes \(band, width, height, top, bottom\); page_interface.h lists \(band, width, height, top\)"

# The page's side of a hook taking other arguments.
sed -i 's/^export function fullScreen(mode, smooth)/export function fullScreen(mode, smoothing)/' "$work/page/drawing.js"
grep -q 'fullScreen(mode, smoothing)' "$work/page/drawing.js"
planted "a hook's arguments renamed on the page" "the hook fullScreen takes \(mode, smoothing\)"
sed -i 's/^export function draw(band, width, height, top, bottom)/export function draw(band, width, height, top)/' \
  "$work/page/drawing.js"
grep -q 'draw(band, width, height, top)' "$work/page/drawing.js"
planted "a hook's argument dropped on the page" "the hook draw takes \(band, width, height, top\)"

# The runtime's call of a hook with an argument dropped, as the compiler
# would write it into the threaded build's script.
node -e '
const fs = require("fs");
const file = process.argv[1];
const text = fs.readFileSync(file, "utf8");
const changed = text.replace(/Module\.dq7\.fullScreen\(\$0,!!\$1\)/, "Module.dq7.fullScreen($0)");
if (changed === text)
    process.exit(1);
fs.writeFileSync(file, changed);
' "$work/page/dq7.js"
planted "a hook called with an argument dropped" "dq7.js: the runtime calls fullScreen with 1 arguments"

# interface.js passing an export more arguments than the wasm function takes.
sed -i 's/^export function web_key_pause(down) {$/export function web_key_pause(down, held) {/' "$work/page/interface.js"
grep -q 'web_key_pause(down, held)' "$work/page/interface.js"
planted "an export given an argument its wasm function lacks" "the runtime's web_key_pause takes 1 arguments; interface.js passes 2"

# A second frozen table above the real one, a hook dropped from the real.
node -e '
const fs = require("fs");
const file = process.argv[1];
let text = fs.readFileSync(file, "utf8");
const real = "export const hooks = Object.freeze({";
if (!text.includes(real) || !text.includes("rangeLock, rangeUnlock,"))
    process.exit(1);
text = text.replace(real, "const spare = Object.freeze({ windowOpen, draw, textRow, fullScreen, messageBox,\n" +
                    "    storageFetch, storageWrite, storageOpened, storageSettle, sharingTake, sharingRelease, rangeLock, rangeUnlock });\n" + real);
text = text.replace("rangeLock, rangeUnlock,", "rangeLock,");
fs.writeFileSync(file, text);
' "$work/page/hooks.js"
planted "a second Object.freeze table, a hook dropped from the real one" \
  "hooks.js freezes 2 objects|hooks.js gives the hooks .*; page_interface.h lists .*rangeUnlock"

# The canvas's size written apart from the window's.
sed -i 's/<canvas id="screen" width="[0-9]*"/<canvas id="screen" width="800"/' "$work/page/index.html"
grep -q '<canvas id="screen" width="800"' "$work/page/index.html"
planted "the canvas's size apart from the window's" "index.html's canvas is 800 x"

# window.cpp compiled with one more function (from standard input), as
# its build compiles it, into the copy of the threaded build's objects.
compile_planted() {
  cp runtime/platform/web/window.cpp "$work/window.cpp"
  cat >>"$work/window.cpp"
  local command object
  command=$(ninja -C build-web -t compdb | node -e '
let text = "";
process.stdin.on("data", (d) => (text += d)).on("end", () => {
    const entry = JSON.parse(text).find((e) => e.file.endsWith("/runtime/platform/web/window.cpp"));
    process.stdout.write(entry.command.replace(/ -MD -MT \S+ -MF \S+/, ""));
});')
  object=$(find "$work/objects/threads" -name window.cpp.o -path '*platform/web/*')
  [[ -n $object ]]
  command=${command/ -o * -c / -o $object -c }
  command=${command%% -c *}
  (cd build-web && $command -c "$work/window.cpp")
}

# A hook called from another file of the web backend.
compile_planted <<'EOF'
void planted_full_screen()
{
    EM_ASM({ Module.dq7.fullScreen(1, false); });
}
EOF
planted "a hook called from window.cpp" "window.cpp.o calls the page's hooks"

# Emscripten's internals named in another file of the web backend.
compile_planted <<'EOF'
void planted_step()
{
    EM_ASM({
        try {
            Module['_web_single_step'](0);
        } catch (e) {
            if (e !== 'unwind' && !(e instanceof ExitStatus))
                throw e;
        }
    });
}
EOF
planted "ExitStatus and 'unwind' named in window.cpp" "window.cpp.o names Emscripten's"

if [[ $failed != 0 ]]; then
  echo "check_page_test.sh: the page's check let a planted change through" >&2
  exit 1
fi
echo "check_page_test.sh: every planted change fails the page's check"
