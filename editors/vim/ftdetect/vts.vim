au BufRead,BufNewFile *.vts set filetype=vts
