import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { ScientificCalculator } from './ScientificCalculator';

const field = () => screen.getByLabelText('Expressão') as HTMLInputElement;
const key = (label: string) => fireEvent.click(screen.getByRole('button', { name: label }));

describe('ScientificCalculator', () => {
  it('evaluates on Enter, shows only its own error text, and clears on Escape', () => {
    render(<ScientificCalculator />);
    fireEvent.change(field(), { target: { value: '2^3^2' } });
    fireEvent.keyDown(field(), { key: 'Enter' });
    expect(screen.getByLabelText('Resultado').textContent).toBe('512');
    expect(screen.getByText('Ans = 512')).toBeTruthy();

    fireEvent.change(field(), { target: { value: '2$' } });
    fireEvent.keyDown(field(), { key: 'Enter' });
    expect(screen.getByRole('alert').textContent).toBe('Expressão inválida ou resultado indefinido');

    fireEvent.keyDown(field(), { key: 'Escape' });
    expect(field().value).toBe('');
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.queryByText(/^Ans = /)).toBeNull();
  });

  it('switches the angle unit for the keypad', () => {
    render(<ScientificCalculator />);
    expect(screen.getByText('Ângulos em graus · log base 10 · ln natural')).toBeTruthy();
    key('asin');
    key('1');
    key(')');
    key('=');
    expect(screen.getByLabelText('Resultado').textContent).toBe('90');
    fireEvent.click(screen.getByRole('button', { name: 'Rad' }));
    fireEvent.change(field(), { target: { value: 'asin(1)' } });
    key('=');
    expect(screen.getByLabelText('Resultado').textContent).toBe('1.57079632679');
    expect(screen.getByText('Ângulos em radianos · log base 10 · ln natural')).toBeTruthy();
  });
});
