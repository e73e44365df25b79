import { Spinner } from './Spinner';

export function PageSpinner() {
  return (
    <div role="status" aria-label="Carregando página" className="flex justify-center py-16">
      <Spinner size={32} tone="page" block />
    </div>
  );
}
