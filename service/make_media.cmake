# Writes the sample videos of the stand-in service into OUT with FFMPEG. Run by the build, once.
# Two minutes each, so that seeking and the 15-second skips can be tried; low bitrates and the
# fastest encoder preset keep the step short and the files small (about 2 to 7 MB each).
file(MAKE_DIRECTORY ${OUT})

set(seconds 120)

# One cue in every ten seconds, shown for seven, the two lines taking turns.
set(srt "")
math(EXPR last "${seconds} / 10 - 1")
foreach(i RANGE ${last})
  math(EXPR from "${i} * 10 + 1")
  math(EXPR to "${i} * 10 + 8")
  foreach(t from to)
    math(EXPR m "${${t}} / 60")
    math(EXPR s "${${t}} % 60")
    string(LENGTH "${m}" ml)
    string(LENGTH "${s}" sl)
    if(ml EQUAL 1)
      set(m "0${m}")
    endif()
    if(sl EQUAL 1)
      set(s "0${s}")
    endif()
    set(${t}_text "00:${m}:${s},000")
  endforeach()
  math(EXPR n "${i} + 1")
  math(EXPR odd "${i} % 2")
  if(odd)
    set(line "این یک زیرنویس آزمایشی است.")
  else()
    set(line "سلام، به اورلاوو خوش آمدید.")
  endif()
  string(APPEND srt "${n}\n${from_text} --> ${to_text}\n${line}\n\n")
endforeach()
file(WRITE ${OUT}/subtitles.srt "${srt}")

function(make_video name size rate bitrate)
  execute_process(
    COMMAND ${FFMPEG} -nostdin -y -loglevel error
            -f lavfi -i testsrc2=size=${size}:rate=${rate}:duration=${seconds}
            -f lavfi -i sine=frequency=440:sample_rate=44100:duration=${seconds}
            ${ARGN}
            -c:v libx264 -preset ultrafast -b:v ${bitrate} -pix_fmt yuv420p -g 48
            -c:a aac -b:a 32k -ac 1 ${OUT}/${name}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ffmpeg failed to make ${name}")
  endif()
endfunction()

make_video(small.mp4 320x180 24 100k -movflags +faststart)
make_video(medium.mp4 640x360 24 200k -movflags +faststart)
# Half the frame rate halves the cost of the largest picture.
make_video(large.mp4 1280x720 12 400k -movflags +faststart)
# Matroska with a soft Persian subtitle track, flagged default.
make_video(subtitled.mkv 640x360 24 200k
           -i ${OUT}/subtitles.srt -map 0:v -map 1:a -map 2:s -c:s srt
           -metadata:s:s:0 language=per -disposition:s:0 default)
