// The yes/no question after a tutor answer: did it resolve the doubt.
import { useEffect, useState } from 'react';
import { teachingApi } from './teachingApi';
import { failureText } from '../../core/failureText';
import type { RecordId } from './kitRecords';

export function TeachingFeedback({ jobId }: { jobId: RecordId }) {
  const [choice, setChoice] = useState<boolean | null>(null);
  const [sending, setSending] = useState(false);
  const [error, setError] = useState('');

  useEffect(() => {
    setChoice(null);
    setError('');
  }, [jobId]);

  const send = async (resolved: boolean) => {
    setSending(true);
    setError('');
    try {
      await teachingApi.rateTeaching(jobId, resolved);
      setChoice(resolved);
    } catch (failure) {
      setError(failureText(failure, 'Não foi possível registrar a resposta.'));
    } finally {
      setSending(false);
    }
  };

  const option = (resolved: boolean, text: string) => (
    <button
      type="button"
      className={`n-btn ${choice === resolved ? 'n-btn-primary' : 'n-btn-outline'}`}
      aria-pressed={choice === resolved}
      disabled={sending}
      onClick={() => void send(resolved)}
    >
      {text}
    </button>
  );

  return (
    <div className="flex flex-col gap-2">
      <p className="m-0 text-sm">Esta explicação resolveu sua dúvida?</p>
      <div className="flex flex-wrap gap-2">
        {option(true, 'Sim, entendi')}
        {option(false, 'Ainda tenho dúvidas')}
      </div>
      {choice !== null ? (
        <p role="status" className="m-0 text-sm text-[var(--ok-text)]">
          Resposta registrada. Você pode continuar perguntando ao professor.
        </p>
      ) : null}
      {error ? (
        <p role="alert" className="m-0 text-sm text-[var(--bad-text)]">
          {error}
        </p>
      ) : null}
    </div>
  );
}
