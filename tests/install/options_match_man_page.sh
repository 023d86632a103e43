#!/usr/bin/env bash
# Checks that a program's manual page and the options it accepts agree:
# every option its --help text lists is described on the page, and the page
# describes no option the program does not list.
#
#   options_match_man_page.sh PROGRAM MAN_PAGE
set -euo pipefail
program=$1 page=$2

from_help=$("$program" --help | grep -oE '(^|[[:space:][|])--?[a-z][a-z-]*' |
  sed 's/^[[:space:][|]*//' | sort -u)
# The options a page describes: the first word of each tagged paragraph
# in its OPTIONS section.
from_page=$(awk '/^\.SH/ { options = ($2 == "OPTIONS") } options && tagged { print $2; tagged = 0 } options && /^\.TP/ { tagged = 1 }' "$page" |
  sed 's/\\-/-/g; s/"//g' | sort -u)

if [[ $from_help != "$from_page" ]]; then
  echo "$(basename "$page"): its options and $(basename "$program") --help differ" >&2
  diff <(echo "$from_help") <(echo "$from_page") | sed 's/^</  only in --help:/; s/^>/  only on the page:/' >&2
  exit 1
fi
echo "$(basename "$page"): $(echo "$from_help" | wc -l) options, as in --help"
