#!/usr/bin/env bash
# torvel-data lint: the demo (with the findings it accepts in assets/demo/lint-ignore.txt) and
# new-game's game lint clean; a broken copy of the demo shows exactly one finding of each kind,
# at its place, and fails with status 1; --ignore drops findings by kind or by kind and place.
set -u
tool=$3
demo=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/scratch_and_checks.sh"

"$tool" lint "$demo" --ignore-file assets/demo/lint-ignore.txt > "$work/demo.txt"
check "the demo lints clean" test $? -eq 0
check "... with no finding at all" grep -qx '0 errors, 0 warnings' "$work/demo.txt"
TORVEL_FONT_GOTHIC=$work/none TORVEL_FONT_HALFWIDTH=$work/none \
  "$tool" lint "$demo" --ignore-file assets/demo/lint-ignore.txt > "$work/nofont.txt"
check "without the player's fonts the demo fails the lint" test $? -eq 1
check "... naming the font" grep -q 'system FontOption: missing-resource: No font' "$work/nofont.txt"
"$tool" new-game "$work/new" > /dev/null
"$tool" lint "$work/new" > "$work/new.txt"
check "new-game's game lints clean" test $? -eq 0
check "... with no finding at all" grep -qx '0 errors, 0 warnings' "$work/new.txt"

# The broken copy: every fault written into the demo's own data through its JSON.
broken=$work/broken
cp -r "$demo" "$broken"
for file in TORVEL_RT.ldb TORVEL_RT.lmt Map0001.lmu; do "$tool" dump "$broken/$file" > "$work/$file.json"; done
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
def load(name): return json.load(open(f"{work}/{name}.json"))
def save(name, data): json.dump(data, open(f"{work}/{name}.json", "w"), ensure_ascii=False)
db, tree, town = load("TORVEL_RT.ldb"), load("TORVEL_RT.lmt"), load("Map0001.lmu")

db["LcfMonster"][0]["PictureName"] = "Slimy"                       # missing-resource
for monster in db["LcfMonster"]: monster["Gold"] = 0               # no gold anywhere ...
warden = db["LcfMonGroup"][2]
warden["Pages"].append({"Id": 3, "Trigger": {"Flags": "8000", "MonsterTurnPosition": 5},  # bit 7
                        "Script": [{"code": 10110, "indent": 0, "text": "Never"}, {"code": 0, "indent": 0}]})

tree["Maps"].append({"Id": 4, "Name": "Broken", "Depth": 1})       # refused-record (its file)
tree["Maps"].append({"Id": 5, "Name": "Nowhere", "Depth": 1})      # unreachable-map
tree["Order"] += [4, 5]

events = {e["Name"]: e for e in town["Map"]["Events"]}
chest = events["Chest"]["Pages"][0]["Script"]
for line in chest:
    if line["code"] == 10310: line["params"][0] = 1                # ... the chest takes gold instead
for line in events["Innkeeper"]["Pages"][0]["Script"]:
    if line["code"] == 10730: line["params"][1] = 0                # the inn is free: the shop alone asks
events["Shopkeeper"]["Pages"][0]["CharSetIndex"] = 9               # graphic-outside-sheet
def cmd(code, params=(), text=None):
    line = {"code": code, "indent": 0, "params": list(params)}
    if text is not None: line["text"] = text
    return line
sign = events["Intro"]["Pages"][0]["Script"]
sign[-1:] = [
    cmd(10810, [99, 1, 1, 0]),                                     # missing-map
    cmd(10810, [1, 500, 3, 0]),                                    # outside-map
    cmd(10810, [1, 0, 0, 0]),                                      # blocked-tile
    cmd(1005, [42]),                                               # missing-record
    cmd(12120, [7]),                                               # missing-label
    cmd(10110, [], "A line far too long for the message window to show at all"),  # message-overflow
    cmd(12010, [0, 30, 0]),                                        # switch-never-written
    cmd(10210, [0, 31, 31, 0]),                                    # switch-never-read
    cmd(12010, [1, 40, 0, 5, 0]),                                  # variable-never-written
    cmd(10220, [0, 41, 41, 0, 0, 5, 0]),                           # variable-never-read
    cmd(0)]
save("TORVEL_RT.ldb", db); save("TORVEL_RT.lmt", tree); save("Map0001.lmu", town)
PY
for file in TORVEL_RT.ldb TORVEL_RT.lmt Map0001.lmu; do "$tool" build "$work/$file.json" -o "$broken/$file"; done
cp "$broken/Map0002.lmu" "$broken/Map0005.lmu"
head -c 40 "$broken/Map0002.lmu" > "$broken/Map0004.lmu"

"$tool" lint "$broken" --ignore-file assets/demo/lint-ignore.txt --json > "$work/broken.json"
check "a broken game fails the lint" test $? -eq 1
"$tool" lint "$broken" --ignore-file assets/demo/lint-ignore.txt > "$work/broken.txt"
cat "$work/broken.txt"

# kind | severity | where | what the reason says
table='
missing-resource|error|TORVEL_RT.ldb: monster 1 "Slime" PictureName|Monster/Slimy
missing-map|error|Map0001.lmu: event 1 "Intro" page 1 line|map 99
outside-map|error|Map0001.lmu: event 1 "Intro" page 1 line|outside the map
blocked-tile|error|Map0001.lmu: event 1 "Intro" page 1 line|cannot be stood on
missing-record|error|Map0001.lmu: event 1 "Intro" page 1 line|common event 42
missing-label|error|Map0001.lmu: event 1 "Intro" page 1 line|label 7
graphic-outside-sheet|error|Map0001.lmu: event 2 "Shopkeeper" page 1|character 9
refused-record|error|Map0004.lmu|refuses
message-overflow|warning|Map0001.lmu: event 1 "Intro" page 1 line|pixels wide
switch-never-written|warning|Map0001.lmu: event 1 "Intro" page 1 line|switch 30
switch-never-read|warning|Map0001.lmu: event 1 "Intro" page 1 line|switch 31
variable-never-written|warning|Map0001.lmu: event 1 "Intro" page 1 line|variable 40
variable-never-read|warning|Map0001.lmu: event 1 "Intro" page 1 line|variable 41
unreachable-map|warning|Map0005.lmu|map 5
troop-page-never-runs|warning|TORVEL_RT.ldb: troop 3 "Warden" page 3|position 6
unaffordable-shop|warning|Map0001.lmu: event 2 "Shopkeeper" page 1 line|gold
'
while IFS='|' read -r kind severity place reason; do
  [ -n "$kind" ] || continue
  check "one $kind finding at $place: $reason" python3 - "$work/broken.json" "$kind" "$severity" "$place" "$reason" <<'PY'
import json, sys
report, kind, severity, place, reason = sys.argv[1:]
found = [f for f in json.load(open(report))["findings"] if f["kind"] == kind]
sys.exit(0 if len(found) == 1 and found[0]["severity"] == severity and found[0]["place"].startswith(place)
         and reason in found[0]["reason"] else 1)
PY
done <<< "$table"
kinds=$(grep -c '|' <<< "$table")
check "no finding of another kind, and no more than one of each" \
  python3 -c "import json,sys; f=json.load(open(sys.argv[1]))['findings']; sys.exit(len(f) != int(sys.argv[2]))" \
  "$work/broken.json" "$kinds"

"$tool" lint "$broken" --ignore-file assets/demo/lint-ignore.txt --ignore missing-resource --ignore missing-map \
  --ignore outside-map --ignore blocked-tile --ignore missing-record --ignore missing-label \
  --ignore graphic-outside-sheet --ignore refused-record > "$work/warnings-only.txt"
check "with every error kind ignored the lint passes" test $? -eq 0
check "... and still names the warnings" grep -qx '0 errors, 8 warnings' "$work/warnings-only.txt"
place=$(python3 -c "import json,sys; print([f['place'] for f in json.load(open(sys.argv[1]))['findings'] if f['kind']=='unreachable-map'][0])" "$work/broken.json")
"$tool" lint "$broken" --ignore-file assets/demo/lint-ignore.txt --ignore "unreachable-map@$place" > "$work/one.txt"
check "--ignore KIND@PLACE drops that one finding" bash -c '! grep -q unreachable-map "$1" && grep -q missing-map "$1"' _ "$work/one.txt"

# Message widths as the window types them, in the game's code page (932 here): 6 pixels a byte,
# control codes take none, a face leaves 232 of the 304 pixels, a choice is indented by two
# blanks. Each line says whether it overflows.
game=$work/widths
"$tool" new-game "$game" > /dev/null
"$tool" dump "$game/Map0001.lmu" > "$work/widths.json"
python3 - "$work/widths.json" <<'PY'
import json, sys
unit = json.load(open(sys.argv[1]))
def line(code, text, params=(), indent=0):
    return {"code": code, "indent": indent, "text": text, "params": list(params)}
a50, a51 = "a" * 50, "a" * 51
unit["Map"]["Events"][0]["Pages"][0]["Script"] = [
    line(10110, a50),                                     # 1: 300 pixels: fits
    line(20110, a51),                                     # 2: 306: overflows
    line(20110, "\\C[2]" + a50 + "\\S[3]\\.\\|"),         # 3: codes take no room: fits
    line(20110, "あ" * 25),                               # 4: 300: fits
    line(10110, "あ" * 26),                               # 5: 312: overflows
    line(20110, "\\N[1]" + "a" * 45),                     # 6: "Robin" + 45 = 300: fits
    line(20110, "\\N[1]" + "a" * 46),                     # 7: 306: overflows
    line(10140, "", [0]),                                 # 8: choices
    line(20140, "a" * 48, [0]),                           # 9: "  " + 48 = 300: fits
    line(20140, "a" * 49, [1]),                           # 10: 306: overflows
    line(20141, "", []),
    line(10130, "Faces", [0, 0, 0]),                      # 12: a face from here on
    line(10110, "a" * 38),                                # 13: 228 beside a face: fits
    line(20110, "a" * 39),                                # 14: 234: overflows
    line(20110, "x"), line(20110, "x"), line(20110, "x"), # 15-17: a fifth line is dropped
    line(0, "")]
json.dump(unit, open(sys.argv[1], "w"), ensure_ascii=False)
PY
"$tool" build "$work/widths.json" -o "$game/Map0001.lmu"
"$tool" lint "$game" --json > "$work/widths-report.json"
check "overflowing message lines are warnings" test $? -eq 0
found=$(python3 -c "
import json, sys
print(' '.join(sorted({f['place'].rsplit(' ', 1)[1] for f in json.load(open(sys.argv[1]))['findings']
                       if f['kind'] == 'message-overflow' and 'pixels wide' in f['reason']}, key=int)))" \
  "$work/widths-report.json")
check "exactly the lines that do not fit (found: $found)" test "$found" = "2 5 7 10 14"
check "... the face is named" grep -q 'beside a face' "$work/widths-report.json"
check "... and the five-line message" grep -q 'the message has 5 lines' "$work/widths-report.json"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
