# Doxygen's input filter: the headers' plain comments are their documentation.
# The comment that opens a header describes the file; a comment on lines of
# its own describes what follows it; a comment after a declaration on its
# line describes that declaration.
1s#^// \(.*\)$#/// @file\n/// \1#
1!s#^\([[:space:]]*\)//\( \|$\)#\1///\2#
s#\([;,{}]\)\([[:space:]]*\)// #\1\2///< #
# Section rulers ("// ---- outline fonts") are for readers of the header.
s#^\([[:space:]]*\)/// ---- .*$##
# "// @{" and "// @}" close a group of members that share the comment before
# the first of them (Doxygen's member groups).
s#^\([[:space:]]*\)/// @\([{}]\)$#\1///@\2#
