// A text area or one-line input with a dictation button: the dictated text goes in at the caret (or
// at the end when the text changed meanwhile), the progress shows in a status line, and after a
// failure of recognition the button offers recording instead.
import {
  forwardRef,
  useCallback,
  useEffect,
  useId,
  useRef,
  type CSSProperties,
  type FocusEvent,
  type ForwardedRef,
  type InputHTMLAttributes,
  type TextareaHTMLAttributes,
} from 'react';
import { CircleNotchIcon, MicrophoneIcon, StopIcon, XIcon } from '@phosphor-icons/react';
import { api } from './api';
import { DictationController } from './dictation/dictationController';
import type { DictationState } from './dictation/DictationState';
import type { TextSelection } from './dictation/insertDictatedText';
import { useLatest } from './useLatest';
import { useOwnedStore } from './useOwnedStore';
import { useStore } from './useStore';
import { onWindowEvent } from './windowEvents';

const STOP_LABEL = 'Parar ditado';
const RECORD_LABEL = 'Gravar para transcrever';
const DICTATE_LABEL = 'Ditar mensagem';
const CANCEL_LABEL = 'Cancelar ditado';
const TRANSCRIBING_TEXT = 'Transcrevendo a gravação…';
const LISTENING_PREFIX = 'Pode falar · ';
const PREPARING_TEXT = 'Preparando o microfone…';

/** What `onChange` receives for dictated text: the new value on `target` and `currentTarget`. */
export interface DictatedChange {
  target: { value: string };
  currentTarget: { value: string };
}

interface SharedProps {
  value?: string;
  /** Typing passes the field's own change event; dictation passes a `DictatedChange`. */
  onChange?: (event: DictatedChange) => void;
  disabled?: boolean;
  className?: string;
  style?: CSSProperties;
}

type TextareaProps = SharedProps & { as?: 'textarea' } & Omit<TextareaHTMLAttributes<HTMLTextAreaElement>, keyof SharedProps>;
type InputProps = SharedProps & { as: 'input' } & Omit<InputHTMLAttributes<HTMLInputElement>, keyof SharedProps>;
export type VoiceInputProps = TextareaProps | InputProps;

type Field = HTMLTextAreaElement | HTMLInputElement;

// 16 pixels at least, so that touch browsers do not zoom into the field.
function readableFontSize(size: CSSProperties['fontSize']): CSSProperties['fontSize'] {
  if (typeof size === 'number') return Math.max(16, size);
  if (typeof size === 'string' && size.trim() !== '') return `max(16px, ${size})`;
  return 16;
}

function fieldSelection(field: Field | null): TextSelection | null {
  if (!field) return null;
  try {
    const { selectionStart: start, selectionEnd: end } = field;
    return start === null || end === null ? null : { start, end };
  } catch {
    return null;
  }
}

function setRef(ref: ForwardedRef<Field>, node: Field | null): void {
  if (typeof ref === 'function') ref(node);
  else if (ref) ref.current = node;
}

function statusText(state: DictationState): string {
  if (state.phase === 'transcribing') return TRANSCRIBING_TEXT;
  if (state.partial !== '') return state.partial;
  if (state.phase === 'listening' && state.engine) return LISTENING_PREFIX + state.engine;
  return PREPARING_TEXT;
}

export const VoiceInput = forwardRef<Field, VoiceInputProps>(function VoiceInput(props, ref) {
  const { as = 'textarea', value = '', onChange, disabled = false, className, style, onFocus, ...fieldProps } = props;
  const statusId = useId();
  const fieldRef = useRef<Field | null>(null);
  // A field the user never entered has no caret of theirs: dictation then goes to the end.
  const enteredRef = useRef(false);
  // The newest committed value and change handler, for text that arrives long after the run started.
  const latestValue = useLatest(value);
  const latestOnChange = useLatest(onChange);
  const model = useOwnedStore(
    () =>
      new DictationController({
        transcribe: (audio, signal) => api.transcribeVoice(audio, signal),
        value: latestValue,
        hand: (next, cursor) => {
          latestOnChange()?.({ target: { value: next }, currentTarget: { value: next } });
          requestAnimationFrame(() => {
            // A field gone meanwhile has let go of its ref.
            const field = fieldRef.current;
            if (!field) return;
            field.focus();
            try {
              field.setSelectionRange(cursor, cursor);
            } catch {
              // Field types without a caret (e-mail, number) keep the browser's placement.
            }
          });
        },
      }),
  );
  const { dictation, error, serverOnly } = useStore(model);
  const { cancel, stop } = model;

  const attachField = useCallback(
    (node: Field | null) => {
      fieldRef.current = node;
      setRef(ref, node);
    },
    [ref],
  );

  // The microphone is let go the moment the field goes, not when its model is disposed after.
  useEffect(() => cancel, [cancel]);

  const running = dictation.phase !== 'idle';
  const listening = dictation.phase === 'listening';
  const busy = dictation.phase === 'starting' || dictation.phase === 'transcribing' || dictation.phase === 'finishing';

  useEffect(() => {
    if (disabled && running) cancel();
  }, [disabled, running, cancel]);

  useEffect(() => {
    if (!running) return;
    const onVisibility = () => {
      if (document.visibilityState === 'hidden') cancel();
    };
    document.addEventListener('visibilitychange', onVisibility);
    const stopListening = onWindowEvent('native:pause', cancel);
    return () => {
      document.removeEventListener('visibilitychange', onVisibility);
      stopListening();
    };
  }, [running, cancel]);

  const start = () => model.dictate(enteredRef.current ? fieldSelection(fieldRef.current) : null);

  const statusShown = running || error !== '';
  const describedBy =
    [fieldProps['aria-describedby'], statusShown ? statusId : undefined].filter(Boolean).join(' ') || undefined;
  const shared = {
    value,
    onChange,
    disabled,
    className: [className, 'min-w-0 flex-1'].filter(Boolean).join(' '),
    style: { ...style, fontSize: readableFontSize(style?.fontSize) },
    'aria-describedby': describedBy,
    onFocus: (event: FocusEvent<HTMLTextAreaElement & HTMLInputElement>) => {
      enteredRef.current = true;
      (onFocus as ((event: FocusEvent<Field>) => void) | undefined)?.(event);
    },
  };

  const label = listening ? STOP_LABEL : serverOnly ? RECORD_LABEL : DICTATE_LABEL;
  const icon = busy ? (
    <CircleNotchIcon size={18} className="animate-spin" aria-hidden />
  ) : listening ? (
    <StopIcon size={18} weight="fill" aria-hidden />
  ) : (
    <MicrophoneIcon size={18} aria-hidden />
  );

  return (
    <div className="voice-input">
      <div className="flex items-start gap-1">
        {as === 'input' ? (
          <input
            {...(fieldProps as InputHTMLAttributes<HTMLInputElement>)}
            {...shared}
            ref={attachField as (node: HTMLInputElement | null) => void}
          />
        ) : (
          <textarea
            {...(fieldProps as TextareaHTMLAttributes<HTMLTextAreaElement>)}
            {...shared}
            ref={attachField as (node: HTMLTextAreaElement | null) => void}
          />
        )}
        <button
          type="button"
          className="n-btn n-btn-ghost shrink-0"
          style={{ minWidth: 44, minHeight: 44, padding: 0 }}
          aria-label={label}
          title={label}
          aria-pressed={listening}
          disabled={disabled || busy}
          onClick={listening ? stop : start}
        >
          {icon}
        </button>
        {running && (
          <button
            type="button"
            className="n-btn n-btn-ghost shrink-0"
            style={{ minWidth: 44, minHeight: 44, padding: 0 }}
            aria-label={CANCEL_LABEL}
            title={CANCEL_LABEL}
            onClick={cancel}
          >
            <XIcon size={18} aria-hidden />
          </button>
        )}
      </div>
      {statusShown &&
        (error !== '' && !running ? (
          <p id={statusId} role="alert" className="mt-1" style={{ fontSize: 12, color: 'var(--bad-text)' }}>
            {error}
          </p>
        ) : (
          <p id={statusId} role="status" className="mt-1" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
            {statusText(dictation)}
          </p>
        ))}
    </div>
  );
});
