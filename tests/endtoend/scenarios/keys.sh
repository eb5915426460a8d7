# The key prompt: the sign south of the start that asks for keys (sourced by
# the scripts beside it). Return before frame 7 takes Start. The hero walks
# down the path three tiles from frame 20, turns right to the sign and reads
# it with Return: it asks for a letter or number key (frame 105). Return
# closes the message and the sign waits for a key; A answers, and the sign
# says its key code, 130 (frame 150), and asks for an arrow key. Return
# closes that too; Down answers, and the sign says direction 2 (frame 195).
# Return opens a text input that starts with the word "Lantern", drawn with
# its cursor at the text input's place (frame 230); Return accepts it and
# the sign shows the word (frame 270).
GAME_ARGS="Test_Of_Main"
FRAMES=275
KEYS="7:Return,20:Down:48,72:Right,80:Return,110:Return,120:A,155:Return,165:Down,200:Return,240:Return"
CAPTURES="105,150,195,230,270"
RECORDED="recorded-values.txt"
TIME_LIMIT=${ENDTOEND_TIME_LIMIT:-120}
