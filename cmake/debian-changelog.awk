# Turns CHANGELOG.md into a Debian changelog: one entry per "## VERSION - YYYY-MM-DD" heading,
# each bullet of its "### Kind" sections as "  * Kind: text", wrapped to fit 80 columns; other
# sections (such as "## Unreleased") are left out.
#   awk -v maintainer="NAME <ADDRESS>" -v package=NAME -v out=FILE -f debian-changelog.awk \
#     CHANGELOG.md
function flush_bullet(    words, count, i, line) {
  if (bullet == "") return
  count = split(kind ": " bullet, words, " ")
  line = "  *"
  for (i = 1; i <= count; i++) {
    if (length(line) + 1 + length(words[i]) > 78) {
      print line > out
      line = "   "
    }
    line = line " " words[i]
  }
  print line > out
  bullet = ""
}
function close_entry(    command, stamp) {
  flush_bullet()
  if (date == "") return
  command = "date -u -R -d " date
  command | getline stamp
  close(command)
  print "" > out
  print " -- " maintainer "  " stamp > out
  date = ""
}
/^## [0-9]/ {
  close_entry()
  if (entries++ > 0) print "" > out
  date = $4
  print package " (" $2 ") unstable; urgency=medium" > out
  print "" > out
  next
}
/^## / { close_entry(); next }  # "Unreleased": not in any package yet
date == "" { next }
/^### / { flush_bullet(); kind = substr($0, 5); next }
/^- / { flush_bullet(); bullet = substr($0, 3); next }
/^  [^ ]/ && bullet != "" { sub(/^ +/, ""); bullet = bullet " " $0; next }
{ flush_bullet() }
END { close_entry() }
