#!/usr/bin/env bash
# Pictures of the whole user interface, on a built tree, as PNG files to
# look at: every page of the driver's two property sheets (the document's
# and the printer's), every popup a page's buttons open (and the popups
# those open in turn), and every dialog template of the resource library
# as it shows with no procedure behind it.
#
#   scripts/shoot-all.sh OUTPUT_FOLDER [BUILD]
#
# BUILD is the build folder (by default $QUARTEN_BUILD, else build/). The
# run has a state root of its own, with one printer, so that it leaves the
# user's settings alone. OUTPUT_FOLDER gets:
#   pages/SHEET-NN-TITLE.png page NN (from 0) of the sheet, as it opens;
#                            SHEET is document or printer
#   popups/SHEET-NN-TITLE/[c-ID-TEXT.]b-ID-TEXT[.b-ID-TEXT...].POPUP.png
#                            the popup in front after clicking the buttons
#                            named (ID, then the button's text) in turn,
#                            from that page: one button for a popup of the
#                            page, more for a chain of popups; c- names the
#                            box of the page ticked first, for a button
#                            that is enabled only when it is ticked
#   templates/ID-CAPTION.png every dialog template of QUARTENS.DLL
#   index.txt                what each picture is, the message boxes the
#                            buttons showed, and the popup templates no
#                            button brought in front
# The buttons are tried with the printer's default settings, and with each
# box of the page ticked (for the buttons that a ticked box enables); a
# button enabled only by another choice (a list's item, a radio button) is
# not clicked, and its popup shows only among the templates.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: shoot-all.sh OUTPUT_FOLDER [BUILD]}
build=${2:-${QUARTEN_BUILD:-$top/build}}
uishot=$build/bin/uishot
printer="Office Colour MFP"
depth=3  # popups opened from popups, at most this many deep

QUARTEN_ROOT=$(mktemp -d)
export QUARTEN_ROOT
# The printer at 127.0.0.1 never answers: the sheets' waits for it pass on
# the process's clock instead of ten seconds of real time each (the pictures
# are the same).
export QUARTEN_SKIP_SLEEP=1
trap 'rm -rf "$QUARTEN_ROOT"' EXIT
"$build/bin/quartenadm" add-printer "$printer" --port 127.0.0.1 --driver-dir "$build/driver" \
  >/dev/null

rm -rf "$out/pages" "$out/popups" "$out/templates" "$out/index.txt"
mkdir -p "$out/pages" "$out/popups" "$out/templates"
index=$out/index.txt
scratch=$QUARTEN_ROOT/picture.png

# A name for a file: lower case words joined by '-'.
slug() {
  local s
  s=$(tr '[:upper:]' '[:lower:]' <<<"$1" | sed -e 's/[^a-z0-9]\{1,\}/-/g' -e 's/^-//' -e 's/-$//')
  echo "${s:-untitled}"
}

# The push buttons the user can click in a window, as "ID TEXT" lines,
# from uishot's list of controls. OK, Cancel and Help close a popup or
# open the help: they are left out.
buttons() {
  sed -n 's/^control \([0-9]*\) \(push-button\|owner-drawn-button\) enabled visible "\(.*\)"$/\1 \3/p' \
    <<<"$1" | awk '$1 != 1 && $1 != 2 && $1 != 9'
}

# Clicks each button of the window the actions lead to; every popup that
# comes in front is pictured, then its own buttons are tried.
#   crawl PAGE PAGE_DIR NAME_SO_FAR LEVEL CONTROL_LIST ACTION...
crawl() {
  local page=$1 dir=$2 name=$3 level=$4 controls=$5
  shift 5
  local id text result front file
  while read -r id text; do
    [[ -n $id ]] || continue
    rm -f "$scratch"
    if ! result=$("$uishot" properties "$printer" "${sheet[@]}" --page "$page" "$@" "click:$id" --controls \
      --out "$scratch" 2>&1); then
      echo "  $dir ${name}b-$id ($text): $(grep '^uishot:' <<<"$result" | head -1)" >>"$index"
      continue
    fi
    grep '^message box' <<<"$result" | sed "s|^|  $dir ${name}b-$id ($text) shows a |" >>"$index" ||
      true
    # A popup counts when the click opened it: one level above the window clicked in.
    front=$(sed -n "s/^in front: popup \"\\(.*\\)\" (level $level)\$/\\1/p" <<<"$result")
    [[ -n $front ]] || continue
    file="popups/$dir/${name}b-$id-$(slug "$text").$(slug "$front").png"
    mv "$scratch" "$out/$file"
    echo "$file: popup \"$front\" $(sed -n 's/^wrote .* (\(.*\))$/(\1)/p' <<<"$result")" >>"$index"
    echo "$(sed -n 's/^wrote .* (\([0-9]*\) x \([0-9]*\))$/\1x\2/p' <<<"$result") $front" \
      >>"$QUARTEN_ROOT/fronts"
    if ((level < depth)); then
      crawl "$page" "$dir" "${name}b-$id-$(slug "$text")." $((level + 1)) "$(buttons "$result")" \
        "$@" "click:$id"
    fi
  done <<<"$controls"
}

touch "$QUARTEN_ROOT/fronts"
for kind in document printer; do
  sheet=()
  [[ $kind == printer ]] && sheet=(--device)
  echo "# pages of the $kind properties of \"$printer\", as they open" >>"$index"
  for ((page = 0; ; ++page)); do
    if ! result=$("$uishot" properties "$printer" "${sheet[@]}" --page $page --controls \
      --out "$scratch" 2>&1); then
      grep -q 'has no page' <<<"$result" && break
      echo "$result" >&2
      exit 1
    fi
    title=$(sed -n 's/^in front: page [0-9]* "\(.*\)"$/\1/p' <<<"$result")
    dir=$(printf '%s-%02d-%s' $kind $page "$(slug "$title")")
    mv "$scratch" "$out/pages/$dir.png"
    echo "pages/$dir.png: $kind page $page \"$title\"" >>"$index"
    mkdir -p "$out/popups/$dir"
    echo "# popups from $kind page $page \"$title\"; buttons that open none are left out" >>"$index"
    crawl $page "$dir" "" 1 "$(buttons "$result")"
    # The buttons a ticked box enables: clicked with the box ticked first.
    tried=$(buttons "$result" | cut -d' ' -f1)
    while read -r box text; do
      [[ -n $box ]] || continue
      ticked=$("$uishot" properties "$printer" "${sheet[@]}" --page $page "click:$box" \
        --controls 2>&1) || continue
      enabled=$(buttons "$ticked" |
        awk 'NR == FNR { seen[$1]; next } !($1 in seen)' <(echo "$tried") -)
      [[ -n $enabled ]] || continue
      tried=$(printf '%s\n%s' "$tried" "$(cut -d' ' -f1 <<<"$enabled")")
      crawl $page "$dir" "c-$box-$(slug "$text")." 1 "$enabled" "click:$box"
    done < <(sed -n 's/^control \([0-9]*\) check-box enabled visible "\(.*\)"$/\1 \2/p' <<<"$result")
    rmdir "$out/popups/$dir" 2>/dev/null || true
  done
done

echo "# dialog templates of QUARTENS.DLL, with no procedure behind them" >>"$index"
# One line a template: id, kind, size of its picture (as uishot frames it),
# caption.
awk 'function emit() {
       if (id != "")
         print id, (child ? "child" : "popup"), int(w * 6 / 4) + 6 "x" int(h * 13 / 8) + 28, cap
     }
     /^dialog / { emit(); id = $2; cap = ""; child = 0 }
     /^  rect / { w = $4; h = $5 }
     /^  style/ && /WS_CHILD/ { child = 1 }
     /^  caption / { sub(/^  caption "/, ""); sub(/"$/, ""); cap = $0 }
     END { emit() }' "$top"/resources/dialogs/*.rsrc | sort -n >"$QUARTEN_ROOT/templates"
while read -r id kind _ caption; do
  file="templates/$id-$(slug "${caption:-untitled}").png"
  if result=$("$uishot" dialog QUARTENS.DLL "$id" --out "$out/$file" 2>&1); then
    echo "$file: template $id ($kind) \"$caption\"" >>"$index"
  else
    echo "$file: template $id cannot be pictured: $result" >>"$index"
  fi
done <"$QUARTEN_ROOT/templates"
# A popup template is reached when a popup showed its caption at its
# size; else when a popup that matched no template so (its procedure sets
# its own caption) has its size, and no other template left does.
echo "# popup templates no button brought in front" >>"$index"
awk 'FNR == NR { front[++n] = $0; shown[$0] = 1; next }
     $2 == "popup" { id = $1; size = $3; $1 = $2 = $3 = ""; sub(/^ +/, "")
                     caption[id] = $0; matched[size " " $0] = 1
                     if (!((size " " $0) in shown)) { left[id] = size; order[++m] = id } }
     END {
       for (i = 1; i <= n; ++i) {
         if (front[i] in matched) continue
         size = front[i]; sub(/ .*/, "", size); c = substr(front[i], length(size) + 2)
         found = ""; count = 0
         for (id in left) if (left[id] == size) { found = id; ++count }
         if (count == 1) { delete left[found]; as[found] = c }
       }
       for (j = 1; j <= m; ++j) if (order[j] in left) print order[j], "\"" caption[order[j]] "\""
       for (id in as) print "(" id " \"" caption[id] "\" was reached as \"" as[id] "\")" | "sort -n"
     }' "$QUARTEN_ROOT/fronts" "$QUARTEN_ROOT/templates" >>"$index"

echo "shoot-all: $(find "$out/pages" "$out/popups" "$out/templates" -name '*.png' | wc -l) pictures" \
  "in $out (see $out/index.txt)"
