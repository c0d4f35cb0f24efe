#!/usr/bin/env bash
# Remakes the published-page fixtures from our own site/ pages, the way makers publish a
# settings post: through pandoc (Debian's pandoc 2.17, run by hand once; the tests read the
# committed output and do not need pandoc) and as a blog editor saves it (written out below).
# A maker's link carries a campaign query, so the dialog link gets one first.
set -euo pipefail
cd "$(dirname "$0")"
site=../../../site
settings() { sed -n '/^#AWAL_CODE_HTML/,/^#AKHIR_CODE_HTML/p' "$1"; }
settings "$site/dialog.html" | sed 's|^https://example.com/kedai/warung-bakso$|&?utm_source=app\&utm_medium=dialog|' > /tmp/dialog.txt
settings "$site/p/comkedaibaksorunner.html" > /tmp/app.txt

# The post written as Markdown: lines join into paragraphs, empty lines end them.
pandoc -f markdown -t html --wrap=preserve /tmp/dialog.txt -o dialog.pandoc-paragraphs.html
pandoc -f markdown -t html --wrap=preserve /tmp/app.txt -o app.pandoc-paragraphs.html
# The post as a fenced code block: lines stay, "&" becomes "&amp;".
{ echo '```'; cat /tmp/dialog.txt; echo '```'; } | pandoc -f markdown -t html -o dialog.pandoc-code.html

# A blog editor's visual mode: every line ends in "<br />", an empty line is "&nbsp;", the
# post is one paragraph, "&" is "&amp;", and the spaces typed after an id are no-break
# spaces: U+00A0 in a UTF-8 page, the lone byte 0xA0 in a page saved as Windows-1252.
blog() {  # FILE NBSP
  awk -v nbsp="$2" '
    NR == 1 { printf "<p>" }
    { gsub(/&/, "\\&amp;"); line = $0 }
    line == "" { line = "&nbsp;" }
    line ~ /^(ca-app-pub|[0-9]+$)/ { line = line nbsp }
    { printf "%s<br />\n", line }
    END { print "</p>" }' "$1"
}
blog /tmp/dialog.txt "" > dialog.blog-editor.html
blog /tmp/app.txt $'\xc2\xa0' > app.blog-editor.html
blog /tmp/app.txt $'\xa0' > app.blog-editor-cp1252.html
