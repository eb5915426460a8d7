# Saving and loading: the hero walks up to the scribe beside the path and
# asks it (Return). The scribe sets normal variable 2 to 1, saves the game
# to slot 1, sets the variable to 2 and says so (frame 150 shows the
# message); Return closes it and the scribe loads slot 1 into the running
# game. F9 then lists the variables: variable 2 reads 1 again (frame 200).
# The music the game was saved with plays again after the load: once it has
# faded in, it sounds as it did before the save.
GAME_ARGS="Test_Of_Main"
FRAMES=215
KEYS="7:Return,40:Right,50:Right,60:Right,70:Right,80:Right,90:Right,100:Up,115:Return,180:Return,200:F9,202:Return"
CAPTURES="170,201"
RECORDED="recorded-values.txt"
TIME_LIMIT=${ENDTOEND_TIME_LIMIT:-120}
HEARD_AGAIN="205-215:1-183"
