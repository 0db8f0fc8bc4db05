# Writes the sample videos of the stand-in service into OUT with FFMPEG. Run by the build, once.
# Two minutes each, so that seeking and the 15-second skips can be tried; low bitrates and the
# fastest encoder preset keep the step short and the files small (about 2 to 7 MB each).
file(MAKE_DIRECTORY ${OUT})

set(seconds 120)

# One cue in every ten seconds, shown for seven, the two lines taking turns.
function(write_srt file line_even line_odd)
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
      set(line "${line_odd}")
    else()
      set(line "${line_even}")
    endif()
    string(APPEND srt "${n}\n${from_text} --> ${to_text}\n${line}\n\n")
  endforeach()
  file(WRITE ${file} "${srt}")
endfunction()
write_srt(${OUT}/subtitles.srt "سلام، به اورلاوو خوش آمدید." "این یک زیرنویس آزمایشی است.")
write_srt(${OUT}/subtitles.en.srt "Hello, welcome to Orlavo." "This is a test subtitle.")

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
# Matroska with two audio tracks (a Persian dub and the original, at different pitches so that
# the switch is heard) and two soft subtitle tracks (Persian, flagged default, and English).
execute_process(
  COMMAND ${FFMPEG} -nostdin -y -loglevel error
          -f lavfi -i testsrc2=size=640x360:rate=24:duration=${seconds}
          -f lavfi -i sine=frequency=440:sample_rate=44100:duration=${seconds}
          -f lavfi -i sine=frequency=660:sample_rate=44100:duration=${seconds}
          -i ${OUT}/subtitles.srt -i ${OUT}/subtitles.en.srt
          -map 0:v -map 1:a -map 2:a -map 3:s -map 4:s
          -c:v libx264 -preset ultrafast -b:v 200k -pix_fmt yuv420p -g 48
          -c:a aac -b:a 32k -ac 1 -c:s srt
          -metadata:s:a:0 language=per "-metadata:s:a:0" "title=دوبله فارسی" -disposition:a:0 default
          -metadata:s:a:1 language=eng -metadata:s:a:1 title=Original -disposition:a:1 0
          -metadata:s:s:0 language=per -disposition:s:0 default
          -metadata:s:s:1 language=eng -disposition:s:1 0
          ${OUT}/subtitled.mkv
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ffmpeg failed to make subtitled.mkv")
endif()
