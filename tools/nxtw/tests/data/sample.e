listing 1
; A module as the engine would compile it from sample.e: a command with a default argument.
global greeting
entry definit init
proc init params 1
    push_str "hello"
    store greeting
    push_short 0
    return
endproc
proc greet command params 1 optional 1
default 1
    push_var greeting
body
    push_var 0
    return
endproc
