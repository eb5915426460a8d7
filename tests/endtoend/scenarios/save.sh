# Saving and loading: the hero walks up to the scribe beside the path and
# asks it (Return). The scribe sets normal variable 2 to 1, saves the game
# to slot 1, sets the variable to 2 and says so (frame 150 shows the
# message); Return closes it and the scribe loads slot 1 into the running
# game. F9 then lists the variables: variable 2 reads 1 again (frame 200).
#
# The load's transition fades out of the last frame shown before the load
# (frame 180): the first frames after it stay within a few fade steps of
# that frame, wherever the restored scene differs from it.
#
# The music the game was saved with plays again after the load: once it has
# faded in, it sounds as it did before the save.
GAME_ARGS="Test_Of_Main"
FRAMES=215
KEYS="7:Return,40:Right,50:Right,60:Right,70:Right,80:Right,90:Right,100:Up,115:Return,180:Return,200:F9,202:Return"
CAPTURES="170,180,181,182,201"
NEAR_FRAMES="180:181 180:182"
NEAR_WITHIN=32
RECORDED="recorded-values.txt"
TIME_LIMIT=${ENDTOEND_TIME_LIMIT:-120}
HEARD_AGAIN="205-215:1-183"
